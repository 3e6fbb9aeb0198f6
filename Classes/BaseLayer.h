// Base of every dialog. It makes the dialog modal (a dark backdrop, a listener that claims and
// swallows every touch, so the screen underneath does not react, and one that takes the back
// key, which does what the dialog's close or map button does), supplies the standard press
// feedback of a dialog button and the standard button actions that leave a dialog.
//
// Every action gives the feedback on each touch phase and acts on the ended phase only. back,
// next and restart leave through a pulse of the button (0.85, 0.9, 0.85 at 0.1 s each) whose end
// calls the destination, so the scene switch starts 0.3 s after release. A button drawn as
// pressable takes the press: once its pulse has started, further presses on it change nothing (a
// second tap neither restarts nor cancels the way out). close removes the dialog at once.
#pragma once

#include <functional>
#include <string>

#include "SaveUtil.h"
#include "engine/Node.h"
#include "engine/UI.h"

class BaseLayer : public engine::Layer {
public:
    using TouchType = engine::Widget::TouchEventType;

    static constexpr uint8_t BACKDROP_ALPHA = 160;
    static constexpr float BACKDROP_SCALE = 2.0f;
    static constexpr float STEP = 0.1f;           // every feedback and pulse step
    static constexpr int LEAVE_ACTION = 0x1eae;   // the tag of the leaving pulse
    static constexpr int LAST_LEVEL = SaveUtil::LAST_LEVEL;

    bool init() override;
    // Shown whole inside the visible area (ScreenUtil::fitToVisibleArea), wherever it is added.
    void onEnter() override;

    void TouchCallBack(engine::Ref* sender, TouchType type);
    void back(engine::Ref* sender, TouchType type);
    void next(engine::Ref* sender, TouchType type, int level, bool showTarget);
    void restart(engine::Ref* sender, TouchType type, int level);
    void close(engine::Ref* sender, TouchType type);
    void play(engine::Ref* sender, TouchType type, int level);

    // Finds widget `name` below `group` and gives it `handler`; null (one log line) if absent.
    static engine::Widget* bindButton(engine::Node* group, const std::string& name,
                                      const engine::Widget::TouchCallback& handler);
    // bindButton, and the phone's back key does what a release on this button does (the
    // dialog's close or map button). A dialog without one takes the key and does nothing.
    engine::Widget* bindBackButton(engine::Node* group, const std::string& name,
                                   const engine::Widget::TouchCallback& handler);
    // The back key reached this dialog, the topmost one: no screen or dialog beneath sees it.
    virtual void onBackKey();

    // Interstitial pacing of the won and lost dialogs over StringUtil::_playCount: levels 1 to 9
    // on every second result dialog, from level 10 on every one. Returns whether to show one now.
    static bool paceInterstitial(int level);

protected:
    // Removes the dialog from its parent; it lives on until the frame ends, so a handler of its
    // own buttons may call this.
    void dismiss();
    // The leaving pulse on `sender`, then `destination`.
    void leave(engine::Ref* sender, const std::function<void()>& destination);

private:
    engine::Widget* backButton = nullptr;   // borrowed from the dialog's tree
    engine::Widget::TouchCallback backHandler;
};
