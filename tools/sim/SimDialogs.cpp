// `print dialogs` counts every dialog of the game: they all derive from BaseLayer.
#include "BaseLayer.h"
#include "SimCommands.h"

namespace {
const sim::DialogRule baseLayer([](const engine::Node* node) { return dynamic_cast<const BaseLayer*>(node) != nullptr; });
}
