// Where things are drawn on the screen, for tests that judge a layout as a player sees it:
// world boxes of nodes, the box a label's glyphs cover, the picture a label sits on, the visible
// part of the design area, and one sweep over a scene that lists what does not fit.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/UI.h"

namespace screengeometry {

// The axis-aligned world box of a rectangle given in the node's own space.
inline engine::Rect worldBox(const engine::Node* node, const engine::Rect& local) {
    const engine::AffineTransform t = node->getNodeToWorldTransform();
    const engine::Vec2 corners[4] = {
        t.apply({local.getMinX(), local.getMinY()}), t.apply({local.getMaxX(), local.getMinY()}),
        t.apply({local.getMinX(), local.getMaxY()}), t.apply({local.getMaxX(), local.getMaxY()})};
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const engine::Vec2& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return engine::Rect(x0, y0, x1 - x0, y1 - y0);
}

// The node's content rectangle in world space.
inline engine::Rect worldBox(const engine::Node* node) {
    const engine::Size s = node->getContentSize();
    return worldBox(node, engine::Rect(0, 0, s.width, s.height));
}

// What the glyphs of a label cover, in world space.
inline engine::Rect inkBox(const engine::Label* label) { return worldBox(label, label->getTextBounds()); }

// The part of the design area a window of the director's frame size shows (fill and crop).
inline engine::Rect visibleArea() {
    const engine::Director& d = engine::Director::instance();
    const engine::Vec2 o = d.getVisibleOrigin();
    const engine::Size s = d.getVisibleSize();
    return engine::Rect(o.x, o.y, s.width, s.height);
}

// `inner` lies within `outer`, allowing `slack` units on every side.
inline bool inside(const engine::Rect& inner, const engine::Rect& outer, float slack = 0.5f) {
    return inner.getMinX() >= outer.getMinX() - slack && inner.getMaxX() <= outer.getMaxX() + slack &&
           inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

// The area two boxes share; 0 when they only touch.
inline float overlapArea(const engine::Rect& a, const engine::Rect& b) {
    const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    return w > 0 && h > 0 ? w * h : 0.0f;
}

inline engine::Rect shrunk(const engine::Rect& r, float dx, float dy) {
    return engine::Rect(r.getMinX() + dx, r.getMinY() + dy, std::max(0.0f, r.size.width - 2 * dx),
                        std::max(0.0f, r.size.height - 2 * dy));
}

inline std::string describe(const engine::Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "[%.0f..%.0f x %.0f..%.0f]", r.getMinX(), r.getMaxX(), r.getMinY(), r.getMaxY());
    return text;
}

// A node that draws a picture of its own: a sprite with one, a button, an image view, a colour
// panel smaller than the screen (not a dialog's backdrop).
inline bool drawsPicture(const engine::Node* node) {
    if (dynamic_cast<const engine::Button*>(node) || dynamic_cast<const engine::ImageView*>(node)) return true;
    if (dynamic_cast<const engine::LayerColor*>(node)) {
        const engine::Rect box = worldBox(node);
        return box.size.width < 800 && box.size.height < 1280;
    }
    // A button's own pictures are the button.
    if (dynamic_cast<const engine::Button*>(node->getParent())) return false;
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite && sprite->getTexture() && node->getContentSize().width > 0;
}

// The area of a picture a text may use: a pill button's round ends and rim stay clear.
inline engine::Rect textArea(const engine::Node* picture) {
    const engine::Rect box = worldBox(picture);
    if (dynamic_cast<const engine::Button*>(picture))
        return shrunk(box, box.size.height * 0.22f, box.size.height * 0.12f);
    return box;
}

// Pictures a player presses that are not buttons: the boosters of the tray, the level bubbles.
inline bool pressedAsPicture(const engine::Sprite* sprite) {
    const std::string& name = sprite->getPictureName();
    return name.rfind("prop_", 0) == 0 || name == "map_bubble.png";
}

// Shown on screen: itself and every ancestor visible and not faded out, and not scrolled out of
// a scroll view's window.
inline bool shown(const engine::Node* node) {
    if (!node->isVisibleOnScreen() || node->getDisplayedOpacity() < 20) return false;
    for (const engine::Node* up = node->getParent(); up; up = up->getParent()) {
        if (dynamic_cast<const engine::ScrollView*>(up) && !inside(worldBox(node), worldBox(up), 1.0f)) return false;
    }
    return true;
}

// The layer a node belongs to (its dialog, overlay or screen): buttons of one layer must not
// overlap, and a label sits on a picture of its own layer.
inline const engine::Node* ownerLayer(const engine::Node* node) {
    for (const engine::Node* up = node->getParent(); up; up = up->getParent())
        if (dynamic_cast<const engine::Layer*>(up) && !dynamic_cast<const engine::LayerColor*>(up)) return up;
    return nullptr;
}

inline void inDrawOrder(engine::Node* root, const std::function<void(engine::Node*)>& visit) {
    if (!root) return;
    const std::vector<engine::Node*> children = root->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) inDrawOrder(children[i], visit);
    visit(root);
    for (; i < children.size(); ++i) inDrawOrder(children[i], visit);
}

inline std::string pathOf(const engine::Node* node) {
    std::string path = node->getName().empty() ? "?" : node->getName();
    for (const engine::Node* up = node->getParent(); up && !up->getName().empty(); up = up->getParent())
        path = up->getName() + "/" + path;
    return path;
}

// Everything in the shown scene that does not fit, one line each:
// - a label's glyphs outside the picture it sits on: the last picture of its layer drawn before
//   it under the centre of its text (its button, panel or ribbon);
// - two buttons of one layer overlapping;
// - a label, a button, a booster or a level bubble outside the visible area.
inline std::vector<std::string> misfits(engine::Node* root) {
    std::vector<std::string> found;
    const engine::Rect visible = visibleArea();
    std::vector<const engine::Node*> pictures;   // in draw order, so far
    std::vector<const engine::Node*> buttons;
    inDrawOrder(root, [&](engine::Node* node) {
        if (!shown(node)) return;
        const auto* label = dynamic_cast<const engine::Label*>(node);
        if (label && !label->getString().empty() && label->getTextBounds().size.width > 0) {
            const engine::Rect ink = inkBox(label);
            const engine::Vec2 centre(ink.getMidX(), ink.getMidY());
            const engine::Node* base = nullptr;
            for (auto it = pictures.rbegin(); !base && it != pictures.rend(); ++it)
                if (ownerLayer(*it) == ownerLayer(node) && worldBox(*it).containsPoint(centre)) base = *it;
            const std::string text = "\"" + label->getString() + "\" (" + pathOf(node) + ")";
            if (base && !inside(ink, textArea(base)))
                found.push_back(text + " " + describe(ink) + " spills out of " + pathOf(base) + " " +
                                describe(textArea(base)));
            if (!inside(ink, visible)) found.push_back(text + " " + describe(ink) + " is outside the visible area");
        }
        if (dynamic_cast<const engine::Button*>(node)) {
            const engine::Rect box = worldBox(node);
            if (!inside(box, visible))
                found.push_back(pathOf(node) + " " + describe(box) + " is outside the visible area");
            for (const engine::Node* other : buttons)
                if (ownerLayer(other) == ownerLayer(node) && overlapArea(box, worldBox(other)) > 1.0f)
                    found.push_back(pathOf(node) + " " + describe(box) + " overlaps " + pathOf(other) + " " +
                                    describe(worldBox(other)));
            buttons.push_back(node);
        }
        auto* sprite = dynamic_cast<const engine::Sprite*>(node);
        if (sprite && pressedAsPicture(sprite) && !inside(worldBox(node), visible))
            found.push_back(pathOf(node) + " (" + sprite->getPictureName() + ") " + describe(worldBox(node)) +
                            " is outside the visible area");
        if (drawsPicture(node)) pictures.push_back(node);
    });
    return found;
}

}   // namespace screengeometry
