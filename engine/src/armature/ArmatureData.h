// The parsed form of an ".ExportJson" armature file.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct ArmatureData {
    struct Bone {
        std::string name, frame;
        int z = 0;
        float x = 0, y = 0;
    };
    struct Key {
        float frame = 0;
        float x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, opacity = 255;
    };
    struct Track {
        size_t bone = 0;         // index into bones
        std::vector<Key> keys;   // sorted by frame
    };
    struct Animation {
        std::string name;
        int frames = 0;   // length: frame numbers run 0..frames
        bool loop = false;
        std::vector<Track> tracks;
    };
    std::string name;
    float frameRate = 60;
    std::vector<Bone> bones;
    std::vector<Animation> animations;
};

// Parses the JSON text; false with `error` set when it is malformed or inconsistent.
bool parseArmatureJson(const std::string& text, ArmatureData& data, std::string& error);

}   // namespace engine
