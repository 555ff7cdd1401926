// Where the plug-ins look for an asset's file: a relative path is taken from
// the program folder, an absolute one of either system as it stands (on
// Windows the program passes them so: GetProgramPath gives "C:\...").

#include "plugins/common/BuiltAssets.h"

#include "foundation/Paths.h"

#include <gtest/gtest.h>

namespace
{
TEST(ResolveAssetPath, RelativePathsAreTheProgramFoldersAndAbsoluteOnesStandAsTheyAre)
{
    for (const char* relative : {"sounds\\Form.wav", "images/Sprites.tga", "TitleTheme.ogg", ""})
    {
        // GetProgramPath's text is overwritten by its next call: a copy.
        const std::string expected = GetProgramPath("%s", relative);
        EXPECT_EQ(ResolveAssetPath(relative), expected) << relative;
    }
    for (const char* absolute : {"/usr/share/sounds/a.wav", "\\sounds\\a.wav", "C:\\Games\\a.wav",
                                 "z:/build/program/sounds/TitleTheme.ogg", "\\\\server\\a.wav"})
        EXPECT_EQ(ResolveAssetPath(absolute), absolute);
    const std::string fromTheProgram = GetProgramPath("sounds\\TitleTheme.ogg");
    EXPECT_EQ(ResolveAssetPath(fromTheProgram), fromTheProgram);
}
} // namespace
