/*
 * Turns a screen file into a live node tree: loadStill builds the tree and attaches it, load adds
 * the file's animation on top of that, and callers then look up nodes in the result. Failure comes
 * back as null, so callers test what they get before using it.
 */
#include "ScreenUtil.h"

#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/ScreenFile.h"

using namespace engine;

Node* ScreenUtil::loadStill(const std::string& file, Node* parent, int z) {
    Node* root = ScreenFile::loadNode(file);
    if (!root) {
        log("ScreenUtil: cannot load %s", file.c_str());
        return nullptr;
    }
    if (parent) parent->addChild(root, z);
    return root;
}

Node* ScreenUtil::load(const std::string& file, Node* parent, int z, int from, int to, bool loop,
                       Timeline** timeline) {
    Node* root = loadStill(file, parent, z);
    if (!root) return nullptr;
    Timeline* action = ScreenFile::loadTimeline(file);
    if (action) {
        root->runAction(action);
        if (to == TO_END)
            action->gotoFrameAndPlay(from, loop);
        else
            action->gotoFrameAndPlay(from, to, loop);
    }
    // Written only once the root has loaded; if that fails, the caller's variable keeps its old
    // value. It can also be null beside a valid root.
    if (timeline) *timeline = action;
    return root;
}

Node* ScreenUtil::find(Node* root, const std::string& name) {
    Node* node = root ? root->findChildByName(name) : nullptr;
    if (!node) log("ScreenUtil: no node %s", name.c_str());
    return node;
}

void ScreenUtil::lineUp(Label* first, Label* second, float centreX) {
    if (!first || !second) return;
    const float firstWidth = first->getContentSize().width * first->getScaleX();
    const float secondWidth = second->getContentSize().width * second->getScaleX();
    // A space of the first label's font: a quarter of its line height.
    const float gap = first->getContentSize().height * first->getScaleY() * 0.25f;
    const float left = centreX - (firstWidth + gap + secondWidth) * 0.5f;
    // Adding width times anchor x makes the placement hold for any anchor. With widths 100 and 40,
    // gap 10 and centre 320, left is 245; at anchor 0.5 the labels go to 295 and 375.
    first->setPositionX(left + firstWidth * first->getAnchorPoint().x);
    second->setPositionX(left + firstWidth + gap + secondWidth * second->getAnchorPoint().x);
}
