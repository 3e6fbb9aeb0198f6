/*
 * Builds the button, image and bitmap text widgets out of child nodes that do the actual drawing.
 * Loading pictures replaces the child sprites and takes the widget's size from the main picture,
 * and any later resize stretches the children to match. The button holds up to three pictures at
 * once and switches their visibility by its enabled and highlighted flags.
 */
#include "engine/UI.h"

namespace engine {

namespace {

// An empty name gives null, which callers read as no picture for this role.
Sprite* makePicture(const std::string& name, Widget::TextureResType type) {
    if (name.empty()) return nullptr;
    return type == Widget::TextureResType::Plist ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
}

}   // namespace

// A picture child fills the widget and sits at its centre; an empty (missing) picture stays empty.
void fitPictureToWidget(Sprite* sprite, const Size& size) {
    // Without a texture the sprite is centred but keeps its own size, so it stays empty instead of
    // taking the widget's size.
    if (!sprite) return;
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    sprite->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
    if (sprite->getTexture()) sprite->setContentSize(size);
}

Button* Button::create() { return createAndInit<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    Button* b = create();
    if (b) b->loadTextures(normal, pressed, disabled, type);
    return b;
}

bool Button::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    // The parent's reference keeps these sprites alive, so the pointers must be cleared once they
    // are removed; the calls below would otherwise reach old sprites.
    for (Sprite** s : {&normal_, &pressed_, &disabled_}) {
        if (*s) (*s)->removeFromParent();
        *s = nullptr;
    }
    normal_ = makePicture(normal, type);
    pressed_ = makePicture(pressed, type);
    disabled_ = makePicture(disabled, type);
    for (Sprite* s : {normal_, pressed_, disabled_})
        if (s) Node::addChild(s, 0);
    // The normal picture sets the size for all three: with a normal picture of 100 by 40, a
    // pressed one of 110 by 44 is shown at 100 by 40. Without a normal picture the button becomes
    // zero-sized until it is resized.
    Size size = normal_ ? normal_->getContentSize() : Size();
    setContentSize(size);
    // New sprites all start as children in view, so the one for the current state has to be picked
    // at once.
    onPressStateChanged();
}

void Button::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    for (Sprite* s : {normal_, pressed_, disabled_}) fitPictureToWidget(s, size);
    if (titleLabel_) titleLabel_->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
}

void Button::setTitleText(const std::string& text) {
    title_ = text;
    // The label is made on the first text that is not empty, with the font name known by then.
    // Once it exists, empty text only blanks it.
    if (!titleLabel_) {
        if (text.empty()) return;
        titleLabel_ = Label::createWithBMFont(titleFont_, text);
        const Size& s = getContentSize();
        titleLabel_->setPosition(Vec2(s.width * 0.5f, s.height * 0.5f));
        // Order 1 keeps the title above the pictures, which are added at 0.
        Node::addChild(titleLabel_, 1);
    } else {
        titleLabel_->setString(text);
    }
}

void Button::setTitleFontName(const std::string& fntFile) {
    titleFont_ = fntFile;
    // Before the label exists the name is just remembered for setTitleText().
    if (titleLabel_) titleLabel_->setBMFontFilePath(fntFile);
}

void Button::onPressStateChanged() {
    // The picture of the state, falling back to the normal one when the file gave none.
    Sprite* shown = normal_;
    // A disabled button without a disabled picture shows the normal one, even while highlighted.
    if (!enabled_ && disabled_)
        shown = disabled_;
    else if (enabled_ && highlighted_ && pressed_)
        shown = pressed_;
    for (Sprite* s : {normal_, pressed_, disabled_})
        if (s) s->setVisible(s == shown);
}

void Button::draw(Renderer&, const AffineTransform&, uint8_t, const Color3B&) {
    // The pictures are children drawn after this; enabled_ may have changed since the last press.
    onPressStateChanged();
}

ImageView* ImageView::create() { return createAndInit<ImageView>(); }

ImageView* ImageView::create(const std::string& image, TextureResType type) {
    ImageView* v = create();
    if (v) v->loadTexture(image, type);
    return v;
}

void ImageView::loadTexture(const std::string& image, TextureResType type) {
    if (sprite_) sprite_->removeFromParent();
    sprite_ = makePicture(image, type);
    // An empty sprite takes the place of a missing picture, so the lines below need no null check.
    if (!sprite_) sprite_ = Sprite::create();
    // A negative order puts the picture behind children added at 0 or above.
    Node::addChild(sprite_, -1);
    setContentSize(sprite_->getContentSize());
}

void ImageView::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    fitPictureToWidget(sprite_, size);
}

TextBMFont* TextBMFont::create() { return createAndInit<TextBMFont>(); }

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    TextBMFont* t = create();
    if (t) {
        // With no font yet, this only stores the text; setting the font afterwards does the real
        // layout.
        t->setString(text);
        if (!fntFile.empty()) t->setBMFontFilePath(fntFile);
    }
    return t;
}

// Starts without font or text, which gives a valid label of zero size.
bool TextBMFont::init() { return initWithBMFont("", ""); }

}   // namespace engine
