#pragma once
// Image files through the "ImageLoader" service's format handlers: reading
// the images an asset project names, and writing screenshots.

#include <memory>
#include <string>

class CImageLoader;
class ImageData;

// The file's first image, read by the first handler (in name order) whose
// CanLoad accepts the file; null when none does or its reader fails. `reader`
// gets the handler's name, or stays empty when no handler accepted the file.
std::unique_ptr<ImageData> ReadImageFile(const CImageLoader& formats, const std::string& path,
                                         std::string& reader);

// Converts the image in place to A8R8G8B8 for drawing: magenta (255, 0, 255)
// pixels become transparent, the alpha of an image that has one is kept.
// False when the image's format has no way there.
bool ConvertForDrawing(ImageData& image);

// Writes the image with the handler whose file pattern matches the path's
// extension, the TGA handler when none does. False when it cannot.
bool WriteImageFile(const CImageLoader& formats, const std::string& path, const ImageData& image);
