// `print dialogs` counts every dialog of the game: they all derive from BaseLayer. The reward
// display is an overlay of its own (an engine layer), shown over the daily reward, the lucky
// wheel and the shop, so it has its rule here too.
#include "BaseLayer.h"
#include "ShowGoodsLayer.h"
#include "SimCommands.h"

namespace {
const sim::DialogRule baseLayer([](const engine::Node* node) {
    return dynamic_cast<const BaseLayer*>(node) != nullptr;
});
const sim::DialogRule rewardDisplay([](const engine::Node* node) {
    return dynamic_cast<const ShowGoodsLayer*>(node) != nullptr;
});
}   // namespace
