#pragma once
// A model of the XML reader for differential tests: the reader's rules
// written out as plainly as they read, a byte at a time, with no search, no
// pooling and no reuse, so that a faster reader can be held to the same
// result, tree and log lines on any input. It knows no includes: inputs that
// hold "xs:include" are not for it. It recurses, so keep its documents
// shallow (hundreds of levels, not hundreds of thousands).

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct XmlModelElement
{
    std::string name;
    std::string text;
    bool cdata = false;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::unique_ptr<XmlModelElement>> children;
    XmlModelElement* parent = nullptr;
};

struct XmlModelResult
{
    bool loaded = false;
    std::unique_ptr<XmlModelElement> root; // only when loaded
    XmlModelElement declaration;
    std::vector<std::string> lines; // what the reader logs, in order
};

// The bytes of a file as LoadFromStream reads them (8-bit, or UTF-16LE
// after a byte-order mark).
XmlModelResult ModelLoad(const std::string& file);
// The bytes as Parse scans them.
XmlModelResult ModelParse(const std::string& bytes);

// The compact form of XmlTestSupport.h's Dump:
//   name(attr=value,...)'text'{child child}, with ! before CDATA text.
std::string ModelDump(const XmlModelElement& element);
