// The scene graph: Node and the basic drawable nodes.
//
// Coordinates: y grows upward, angles are degrees, positive rotation turns clockwise on screen.
// A node's position places its anchor point (a fraction of its content size) in the parent's space;
// scale and rotation turn about the anchor. Layer and Scene ignore the anchor for positioning (their
// position is their bottom-left corner) but still scale and rotate about their centre.
//
// Draw order: children sorted by local z-order, equal z-orders in order of adding; children with a
// negative z-order are drawn before their parent, the others after. Touch dispatch runs in the
// reverse of draw order (the topmost node first).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Base.h"

namespace engine {

class Action;
class Renderer;
class Texture2D;
class SpriteFrame;
struct Touch;
struct BMFont;

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
};

class Node : public Ref {
public:
    static Node* create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // --- tree -------------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // Removing with cleanup stops the child's actions and scheduled callbacks (recursively).
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    void removeFromParent();   // with cleanup
    void removeFromParentAndCleanup(bool cleanup);

    Node* getParent() const { return parent_; }
    // In draw order. Reordering a child (setLocalZOrder) only marks the list; it is sorted
    // again on the next read, so reordering while looping over this list is safe.
    const std::vector<Node*>& getChildren() const {
        sortChildrenIfNeeded();
        return children_;
    }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;                    // direct children; first in draw order
    Node* getChildByName(const std::string& name) const;   // direct children; first in draw order
    // Depth-first pre-order search of all descendants (not this node itself); first match wins.
    Node* findChildByName(const std::string& name) const;
    template <class T>
    T* getChildByName(const std::string& name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    template <class T>
    T* findChildByName(const std::string& name) const {
        return dynamic_cast<T*>(findChildByName(name));
    }

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // --- geometry ---------------------------------------------------------------------------
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }

    virtual void setScale(float s);   // both axes
    void setScaleX(float s);
    void setScaleY(float s);
    float getScale() const { return scaleX_; }   // the x scale; meaningful when both agree
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degrees);   // about the z axis, clockwise
    float getRotation() const { return rotation3D_.z; }
    // Rotation about x and y is drawn as an orthographic projection: the node's height is
    // squashed by cos(x) and its width by cos(y). z is the ordinary rotation.
    void setRotation3D(const Vec3& degrees);
    const Vec3& getRotation3D() const { return rotation3D_; }

    // Axis-aligned box of the content rectangle in the parent's space.
    Rect getBoundingBox() const;
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;

    // --- look -------------------------------------------------------------------------------
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // True when this node and every ancestor are visible.
    bool isVisibleOnScreen() const;
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const;   // with the cascade of ancestors applied
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    // Both cascades are on by default: fading or tinting a node fades or tints its subtree.
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // --- actions ----------------------------------------------------------------------------
    // Actions and scheduled callbacks advance only while the node is running (in the running
    // scene, or in a scene entering through a transition); ones added earlier wait until then.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);   // the first action with the tag
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- scheduling -------------------------------------------------------------------------
    using ScheduleCallback = std::function<void(float)>;
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}
    // Calls back every `interval` seconds (0: every frame) until unscheduled, under `key`;
    // scheduling an existing key replaces it.
    void schedule(const ScheduleCallback& callback, float interval, const std::string& key);
    // `repeat` further calls after the first (so repeat + 1 calls), the first after `delay`.
    void schedule(const ScheduleCallback& callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const ScheduleCallback& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();   // the per-frame update too
    bool isScheduled(const std::string& key) const;

    // --- life cycle ---------------------------------------------------------------------------
    virtual void onEnter();   // added to a running tree
    virtual void onExit();    // removed from a running tree
    bool isRunning() const { return running_; }
    virtual void cleanup();   // stops actions and callbacks of the subtree
    void pause();             // freezes this node's actions and callbacks
    void resume();
    bool isPaused() const { return paused_; }

    // --- drawing (backends and the director) --------------------------------------------------
    // Draws the subtree in draw order; skips invisible nodes.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                       const Color3B& parentColor);
    // Draws this node alone; `world` is its node-to-world transform.
    virtual void draw(Renderer& /*renderer*/, const AffineTransform& /*world*/, uint8_t /*opacity*/,
                      const Color3B& /*color*/) {}
    // The static layers of a screen (its background, frame, panels): consecutive siblings so
    // marked are drawn as one picture that the renderer keeps, and shown again as that one
    // picture for as long as what they draw stays the same (Renderer::showKeptPicture).
    void setKeptInPicture(bool on) { keptInPicture_ = on; }
    bool isKeptInPicture() const { return keptInPicture_; }

    // Order of arrival among siblings, used to break z-order ties.
    unsigned getOrderOfArrival() const { return orderOfArrival_; }

protected:
    void sortChildrenIfNeeded() const;
    void markTransformDirty();
    // The body of visit() once this node's world transform and displayed look are known:
    // children below, this node, children above.
    void visitContent(Renderer& renderer, const AffineTransform& world, uint8_t opacity, const Color3B& color);
    // Children [from, to) in draw order, a run of kept ones as one kept picture.
    void visitChildren(Renderer& renderer, size_t from, size_t to, const AffineTransform& world, uint8_t opacity,
                       const Color3B& color);

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;
    int localZOrder_ = 0;
    unsigned orderOfArrival_ = 0;
    int tag_ = -1;
    std::string name_;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    bool ignoreAnchorForPosition_ = false;
    float scaleX_ = 1, scaleY_ = 1;
    Vec3 rotation3D_;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = true;
    bool cascadeColor_ = true;
    bool keptInPicture_ = false;
    bool running_ = false;
    bool paused_ = false;

private:
    mutable AffineTransform transform_;   // node to parent, rebuilt when dirty
    mutable bool transformDirty_ = true;
};

class Scene : public Node {
public:
    static Scene* create();
    // A scene holding `content` (a screen's layer); none when there is no content.
    static Scene* createWith(Node* content);
    bool init() override;   // content size = the design resolution
};

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;   // content size = the design resolution
};

class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color);   // design-size
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, const Color3B& color) override;
};

// A colour layer with holes: it covers its rectangle except inside the holes, drawn as plain
// triangles around them, so a dimmed screen that leaves a few things clear costs one fill and
// no stencil. Holes are in the layer's own space; a round hole is the ellipse inside its box,
// and other holes do not cut into the corners of that box.
class CutOutLayer : public LayerColor {
public:
    static CutOutLayer* create(const Color4B& color, float width, float height);
    void clearHoles();
    void addHole(const Rect& rect);
    void addRoundHole(const Rect& box);
    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, const Color3B& color) override;

private:
    void rebuild();
    std::vector<Rect> holes_, roundHoles_;
    std::vector<Vec2> triangles_;   // three corners each, in the layer's space; rebuilt on change
    Size builtFor_;
    bool dirty_ = true;
};

class Sprite : public Node {
public:
    static Sprite* create();   // empty: no picture
    // A picture file found through the search paths. A missing or unreadable file logs one line
    // and yields an empty sprite (size 0, draws nothing), never null.
    static Sprite* create(const std::string& filename);
    // A frame of a loaded atlas; a missing frame logs one line and yields an empty sprite.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);
    Sprite();
    ~Sprite() override;
    bool init() override;   // anchor (0.5, 0.5)

    // A missing picture or frame logs one line, returns false and keeps the current picture.
    bool setTexture(const std::string& filename);
    void setTexture(Texture2D* texture);   // whole texture
    bool setSpriteFrame(const std::string& frameName);
    void setSpriteFrame(SpriteFrame* frame);
    Texture2D* getTexture() const { return texture_; }
    SpriteFrame* getSpriteFrame() const { return frame_; }
    // The file or frame name the picture came from ("" when empty); tests and tools read it.
    const std::string& getPictureName() const { return pictureName_; }
    void setFlippedX(bool f) { flippedX_ = f; }
    void setFlippedY(bool f) { flippedY_ = f; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, const Color3B& color) override;

protected:
    Texture2D* texture_ = nullptr;   // retained
    SpriteFrame* frame_ = nullptr;   // retained
    std::string pictureName_;
    bool flippedX_ = false, flippedY_ = false;
};

// Draws its children only where the stencil's pixels have alpha above the threshold, or, when
// inverted, only where they do not. The stencil is positioned in this node's space and not drawn.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;
    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }
    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
               const Color3B& parentColor) override;

private:
    Node* stencil_ = nullptr;   // retained
    bool inverted_ = false;
    float alphaThreshold_ = 1.0f;
};

// Shows a part of a sprite: a bar growing from `midpoint` along `barChangeRate`, or a radial
// sweep clockwise from 12 o'clock. Percentage 0..100.
class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };
    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;
    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    void setMidpoint(const Vec2& midpoint) { midpoint_ = midpoint; }
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& rate) { barChangeRate_ = rate; }
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    void setPercentage(float percent);   // clamped to 0..100
    float getPercentage() const { return percentage_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    Sprite* getSprite() const { return sprite_; }
    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, const Color3B& color) override;

private:
    Sprite* sprite_ = nullptr;   // retained
    Type type_ = Type::Radial;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
    float percentage_ = 0;
    bool reverse_ = false;
};

// Text in a bitmap font (".fnt", text BMFont format). Content size follows the text; anchor
// (0.5, 0.5). Lines split at '\n'. An unknown font logs one line; the label keeps its text and
// has size 0.
class Label : public Node {
public:
    enum class HAlign { Left, Center, Right };
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text);
    bool initWithBMFont(const std::string& fntFile, const std::string& text);
    virtual void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    bool setBMFontFilePath(const std::string& fntFile);
    const std::string& getBMFontFilePath() const { return fontFile_; }
    void setAlignment(HAlign align);
    HAlign getAlignment() const { return align_; }
    // The rectangle the glyphs' pictures cover, in node space (empty for no text): tighter than
    // the content size, which spans whole line heights and advances.
    Rect getTextBounds() const;
    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, const Color3B& color) override;
    ~Label() override;

protected:
    void layout();
    void releasePages();
    // One glyph's rectangle in node space and in its page (texture coordinates, v down).
    struct Quad {
        float x0, y0, x1, y1, u0, v0, u1, v1;
        int page;
    };
    std::string text_;
    std::string fontFile_;
    HAlign align_ = HAlign::Center;
    std::shared_ptr<const BMFont> font_;   // shared with every label of the font
    std::vector<Texture2D*> pages_;        // retained; null where a page picture is missing
    std::vector<Quad> quads_;
};

}   // namespace engine
