// The pictures and fonts screen files name: every attribute of "resources/csb/*.csb" whose value
// is a ".png" or ".jpg" (an atlas frame or a picture file, with the size of the node naming it) or
// a ".fnt".
#pragma once

#include <map>
#include <string>

namespace art {

struct PictureRef {
    int w = 0, h = 0;       // from the node's width/height; 0 when not given
    std::string firstUse;   // "MenuScene.csb: Button_1" for messages
};

struct ScreenRefs {
    std::map<std::string, PictureRef> frames;   // atlas frame names
    std::map<std::string, PictureRef> files;    // relative picture paths ("bgs/x.jpg")
    std::map<std::string, PictureRef> fonts;    // bitmap fonts ("fnt/x.fnt")
};

// Reads every .csb in `csbDir` (a missing folder gives nothing). Names that could leave the
// resources folder (absolute, "..") are skipped with a message.
ScreenRefs collectScreenRefs(const std::string& csbDir);

}   // namespace art
