// Screen files ("csb/NAME.csb"): a node tree and an optional timeline, in our own XML format:
//
//   <screen>
//     <node type="Node" name="root" width="800" height="1280">
//       <node type="Sprite" name="bg" x="400" y="640" frame="bg_daily.png"/>
//       <node type="Button" name="Button_1" tag="12" x="400" y="200" normal="btn_green.png"
//             pressed="btn_green.png" resType="plist" title="Play" titleFont="fnt/gold_font.fnt"/>
//       <node type="BitmapFontLabel" name="BitmapFontLabel_1" font="fnt/blue_font.fnt" text="12"/>
//       ...
//     </node>
//     <timeline duration="46" speed="1.0">
//       <track node="bg" property="scale">          position | scale | scaleX | scaleY |
//         <key frame="0" value="0"/>                rotation | opacity | visible | color | frame
//         <key frame="20" value="1.1" ease="linear"/>
//       </track>
//     </timeline>
//   </screen>
//
// Common attributes: name, tag, x, y, anchorX, anchorY, width, height, scale, scaleX, scaleY,
// rotation, opacity, color="r,g,b", visible="0|1", zorder. Node types: Node, Sprite (file= or
// frame=), ImageView (same), Button (normal, pressed, disabled, resType="file|plist", title,
// titleFont, titleScale), BitmapFontLabel (font, text), LoadingBar (image, resType, percent, direction="left|right"),
// ScrollView (innerWidth, innerHeight, direction="vertical|horizontal|both"), LayerColor (color,
// alpha, width, height), Particle (file), File (a nested screen file, file=; its timeline is not run).
// Track node names are looked up in the tree (first match, depth first); keys interpolate linearly
// between frames, "visible" and "frame" step.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Action.h"

namespace engine {

class Node;

// Plays the keyframes of a screen file on the tree it is run on, at 60 frames per second scaled
// by the time speed. It is never done by itself: once a play without loop reaches its last frame
// it stays there (paused) until played again.
class Timeline : public Action {
public:
    ~Timeline() override;
    // Frames `from` to `to` inclusive; loop restarts at `from`.
    void gotoFrameAndPlay(int from, int to, bool loop);
    void gotoFrameAndPlay(int from, bool loop);   // to the last frame
    void gotoFrameAndPause(int frame);
    void pause();
    void resume();
    bool isPlaying() const { return playing_; }
    int getCurrentFrame() const { return int(frame_); }
    int getStartFrame() const { return from_; }
    int getEndFrame() const { return to_; }
    int getDuration() const { return duration_; }   // frames in the file
    void setTimeSpeed(float speed) { speed_ = speed; }
    float getTimeSpeed() const { return speed_; }
    // Called once each time a play without loop reaches its last frame.
    void setLastFrameCallFunc(const std::function<void()>& callback) { lastFrame_ = callback; }

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }

    // Moves the playhead without showing the frame: the nodes keep what they show until the
    // timeline next steps or is played.
    void setCurrentFrame(int frame);

    struct Data;
    explicit Timeline(const Data* data);   // ScreenFile makes timelines
    explicit Timeline(std::shared_ptr<const Data> data);

private:
    void apply();
    const Data* data_;                   // shared, cached per file
    std::shared_ptr<const Data> keep_;   // keeps data_ alive past a cache clear
    int duration_ = 0;
    int from_ = 0, to_ = 0;
    double frame_ = 0;
    float speed_ = 1;
    bool playing_ = false, loop_ = false;
    std::function<void()> lastFrame_;
};

namespace ScreenFile {
// The node tree of a screen file (autoreleased), or null with one log line when the file is
// missing or broken. Pictures that are missing leave empty sprites (one log line each).
Node* loadNode(const std::string& name);
// The file's timeline (autoreleased); a file without one gives an empty timeline of 0 frames.
// Null with one log line when the file is missing or broken.
Timeline* loadTimeline(const std::string& name);
void clearCache();
}   // namespace ScreenFile

}   // namespace engine
