/*
 * Draws a node's content clipped to the shape of another node, the stencil. The stencil is no
 * child: this node retains it, passes onEnter and onExit on to it, and draws it in its own space.
 * visit brackets the drawing in a fixed order: beginStencil, the stencil, beginClippedContent, the
 * content, endClip. Without a stencil the node draws unclipped.
 */
#include "engine/Node.h"
#include "engine/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() { return createAndInit<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* c = create();
    c->setStencil(stencil);
    return c;
}

ClippingNode::~ClippingNode() {
    if (stencil_) {
        if (stencil_->isRunning()) stencil_->onExit();
        stencil_->release();
    }
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_) return;
    if (stencil) stencil->retain();
    if (stencil_) {
        if (stencil_->isRunning()) stencil_->onExit();
        stencil_->release();
    }
    stencil_ = stencil;
    if (stencil_ && running_) stencil_->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    // The stencil already runs if a child's onEnter set it during Node::onEnter, since running_
    // was true by then; it must not be entered twice.
    if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                         const Color3B& parentColor) {
    if (!visible_) return;
    if (!stencil_) {
        Node::visit(renderer, parentToWorld, parentOpacity, parentColor);
        return;
    }
    AffineTransform world = getNodeToParentTransform().concat(parentToWorld);
    renderer.beginStencil(alphaThreshold_);
    // Full opacity and white: this node's fade and tint do not reach the mask.
    stencil_->visit(renderer, world, 255, Color3B::WHITE);
    renderer.beginClippedContent(inverted_);
    uint8_t opacity = uint8_t((unsigned(opacity_) * parentOpacity + 127) / 255);
    Color3B color(uint8_t((unsigned(color_.r) * parentColor.r + 127) / 255),
                  uint8_t((unsigned(color_.g) * parentColor.g + 127) / 255),
                  uint8_t((unsigned(color_.b) * parentColor.b + 127) / 255));
    visitContent(renderer, world, opacity, color);
    renderer.endClip();
}

}   // namespace engine
