/*
 * Loads screen files, finds nodes in them, and works out scales and positions for the area the
 * device shows. The loaders and find() log a warning and return null on failure, so a caller has
 * to check the result. Sizes are read from the Director at each call; nothing here follows a later
 * change of the view.
 */
#include "ScreenUtil.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/ScreenFile.h"

using namespace engine;

Node* ScreenUtil::loadStill(const std::string& file, Node* parent, int z) {
    Node* root = ScreenFile::loadNode(file);
    if (!root) {
        logWarning("ScreenUtil: cannot load %s", file.c_str());
        return nullptr;
    }
    if (parent) parent->addChild(root, z);
    return root;
}

// A file without a timeline still gives its root, and `timeline` gets null. When the file itself
// cannot be loaded `timeline` is not written, so check the returned root first.
Node* ScreenUtil::load(const std::string& file, Node* parent, int z, int from, int to, bool loop, Timeline** timeline) {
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
    if (timeline) *timeline = action;
    return root;
}

Node* ScreenUtil::find(Node* root, const std::string& name) {
    Node* node = root ? root->findChildByName(name) : nullptr;
    if (!node) logWarning("ScreenUtil: no node %s", name.c_str());
    return node;
}

void ScreenUtil::lineUp(Label* first, Label* second, float centreX) {
    if (!first || !second) return;
    const float firstWidth = first->getContentSize().width * first->getScaleX();
    const float secondWidth = second->getContentSize().width * second->getScaleX();
    // A space of the first label's font: a quarter of its line height.
    const float gap = first->getContentSize().height * first->getScaleY() * 0.25f;
    // Widths 100 and 40 with a gap of 10 around centre 300 start at 225; with anchors of 0.5 the
    // labels are placed at 275 and 355.
    const float left = centreX - (firstWidth + gap + secondWidth) * 0.5f;
    first->setPositionX(left + firstWidth * first->getAnchorPoint().x);
    second->setPositionX(left + firstWidth + gap + secondWidth * second->getAnchorPoint().x);
}

float ScreenUtil::designFitScale() {
    const Director& director = Director::instance();
    const Size design = director.getWinSize();
    const Size visible = director.getVisibleSize();
    return std::min(visible.width / design.width, visible.height / design.height);
}

float ScreenUtil::widthFitScale() {
    const Director& director = Director::instance();
    const Size design = director.getWinSize();
    const Size visible = director.getVisibleSize();
    // Only a 4:3 part of the design, as tall as 4/3 of its width, has to fit in height. For a
    // 640x960 design on 768x1024 this gives 1.2, where designFitScale gives about 1.07.
    return std::min(visible.width / design.width, visible.height / (design.width * 4 / 3));
}

void ScreenUtil::fitToVisibleArea(Node* dialog) {
    const Director& director = Director::instance();
    const Size visible = director.getVisibleSize();
    // The 1.0 lets a dialog shrink to fit but never grow.
    const float fit = std::min({1.0f, visible.width / DIALOG_WIDTH, visible.height / DIALOG_HEIGHT});
    const Vec2 centre = director.getVisibleOrigin() + Vec2(visible.width / 2, visible.height / 2);
    Node* parent = dialog->getParent();
    float parentScale = 1;
    Vec2 at = centre;
    if (parent) {
        const AffineTransform toWorld = parent->getNodeToWorldTransform();
        // The length of the parent's transformed x axis is its world scale, whatever its rotation.
        // A fit of 0.8 under a parent at 0.5 sets the dialog to 1.6, which shows as 0.8. The
        // dialog must already have its parent, or 1 is assumed.
        parentScale = std::sqrt(toWorld.a * toWorld.a + toWorld.b * toWorld.b);
        at = parent->convertToNodeSpace(centre);
    }
    if (parentScale <= 0) return;
    dialog->setScale(fit / parentScale);
    // A layer is placed by its corner and scaled about its centre.
    const Size size = dialog->getContentSize();
    const Vec2 anchor(dialog->getAnchorPoint().x * size.width, dialog->getAnchorPoint().y * size.height);
    // When the anchor is ignored, the position sets the lower left corner, so the anchor's offset
    // is taken off to bring the anchor point to the centre.
    dialog->setPosition(dialog->isIgnoreAnchorPointForPosition() ? at - anchor : at);
}

Rect ScreenUtil::visibleRect(const Node* node) {
    Director& director = Director::instance();
    const Vec2 origin = director.getVisibleOrigin();
    const Vec2 v0 = node->convertToNodeSpace(origin);
    const Vec2 v1 =
        node->convertToNodeSpace(origin + Vec2(director.getVisibleSize().width, director.getVisibleSize().height));
    // In a mirrored node the two corners can swap sides, hence min and abs.
    return Rect(std::min(v0.x, v1.x), std::min(v0.y, v1.y), std::abs(v1.x - v0.x), std::abs(v1.y - v0.y));
}

void ScreenUtil::takeBackKey(Node* modal, std::function<void()> onBack) {
    KeyListener* keys = KeyListener::create();
    // The press is swallowed as well as the release, so listeners further down see neither half of
    // the key stroke; onBack runs on the release.
    keys->onKeyPressed = [](KeyCode key, Event* event) {
        if (key == KeyCode::Back) event->stopPropagation();
    };
    keys->onKeyReleased = [onBack = std::move(onBack)](KeyCode key, Event* event) {
        if (key != KeyCode::Back) return;
        event->stopPropagation();
        onBack();
    };
    EventDispatcher::instance().addKeyListener(keys, modal);
}
