// Skeletal animations ("ani/NAME/NAME.ExportJson") and particle emitters ("plist/NAME.plist").
// Bone pictures and particle textures are frames of img/pic.
#pragma once

#include <string>

#include "Atlas.h"

namespace art {

void addArmatureFrames(Atlas& pic);   // the pufferfish's parts
bool writeArmatures(const std::string& outDir);
bool writeParticles(const std::string& outDir);

}   // namespace art
