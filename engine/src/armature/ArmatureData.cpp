/*
 * Turns the JSON text of an armature into ArmatureData, checking it so that playback can index
 * bones and keys without tests of its own. Bones are read before animations, because each track
 * names its bone and is stored with that bone's index. The first error ends the parse with a
 * message and false, leaving whatever was read so far in data, so callers should pass a fresh
 * object and drop it on failure.
 */
#include "armature/ArmatureData.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

using rapidjson::Value;

// False means a value of the wrong type or out of range, not a missing one. The caller sets out to
// the default beforehand. The limit of 1e7 also keeps later conversions to int in range.
bool number(const Value& obj, const char* key, float& out) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return true;   // absent: keeps the default
    if (!it->value.IsNumber()) return false;
    double d = it->value.GetDouble();
    if (!std::isfinite(d) || std::fabs(d) > 1e7) return false;
    out = float(d);
    return true;
}

// A missing member and one that is not a string both give "", so callers that need a name test for
// empty.
std::string text(const Value& obj, const char* key) {
    auto it = obj.FindMember(key);
    return it != obj.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

}   // namespace

bool parseArmatureJson(const std::string& json, ArmatureData& data, std::string& error) {
    rapidjson::Document doc;
    // Iterative parsing: deep nesting in a hostile file cannot exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    // The comma operator sets the message and then returns false; the other error exits use the
    // same form.
    if (doc.HasParseError())
        return error = std::string("JSON error at ") + std::to_string(doc.GetErrorOffset()) + ": " +
                       rapidjson::GetParseError_En(doc.GetParseError()),
               false;
    if (!doc.IsObject()) return error = "not an object", false;
    // May stay empty: the armature manager then fills in the file's base name.
    data.name = text(doc, "name");
    if (!number(doc, "frameRate", data.frameRate) || data.frameRate <= 0 || data.frameRate > 1000)
        return error = "bad frameRate", false;
    auto bones = doc.FindMember("bones");
    if (bones == doc.MemberEnd() || !bones->value.IsArray()) return error = "no bones array", false;
    for (const Value& b : bones->value.GetArray()) {
        if (!b.IsObject()) return error = "a bone is not an object", false;
        ArmatureData::Bone bone;
        bone.name = text(b, "name");
        bone.frame = text(b, "frame");
        float z = 0;
        if (bone.name.empty() || !number(b, "z", z) || !number(b, "x", bone.x) || !number(b, "y", bone.y))
            return error = "bad bone \"" + bone.name + "\"", false;
        // Fractions are cut toward zero, so 2.9 becomes 2.
        bone.z = int(z);
        data.bones.push_back(bone);
    }
    auto anims = doc.FindMember("animations");
    if (anims == doc.MemberEnd() || !anims->value.IsArray()) return error = "no animations array", false;
    for (const Value& a : anims->value.GetArray()) {
        if (!a.IsObject()) return error = "an animation is not an object", false;
        ArmatureData::Animation anim;
        anim.name = text(a, "name");
        float frames = 0;
        if (!number(a, "frames", frames) || frames < 0 || frames > 1e6)
            return error = "animation \"" + anim.name + "\": bad frames", false;
        anim.frames = int(frames);
        auto loop = a.FindMember("loop");
        anim.loop = loop != a.MemberEnd() && loop->value.IsBool() && loop->value.GetBool();
        auto tracks = a.FindMember("tracks");
        // Tracks are optional: an animation without them still has a length and can run to its
        // end.
        if (tracks != a.MemberEnd()) {
            if (!tracks->value.IsArray()) return error = "animation \"" + anim.name + "\": tracks", false;
            for (const Value& t : tracks->value.GetArray()) {
                if (!t.IsObject()) return error = "a track is not an object", false;
                std::string boneName = text(t, "bone");
                // If several bones share a name, the first one gets the track.
                auto bone = std::find_if(data.bones.begin(), data.bones.end(),
                                         [&](const ArmatureData::Bone& x) { return x.name == boneName; });
                if (bone == data.bones.end())
                    return error = "animation \"" + anim.name + "\": no bone \"" + boneName + "\"", false;
                ArmatureData::Track track;
                track.bone = size_t(bone - data.bones.begin());
                auto keys = t.FindMember("keys");
                // At least one key is required, since applyFrame reads keys[0] unchecked.
                if (keys == t.MemberEnd() || !keys->value.IsArray() || keys->value.Empty())
                    return error = "track of \"" + boneName + "\" has no keys", false;
                for (const Value& k : keys->value.GetArray()) {
                    ArmatureData::Key key;
                    // A key that gives no position stays at the bone's own place: for a bone at
                    // (10, 5), a key with only a rotation turns it there instead of moving it to
                    // (0, 0).
                    key.x = bone->x;
                    key.y = bone->y;
                    if (!k.IsObject() || !number(k, "frame", key.frame) || !number(k, "x", key.x) ||
                        !number(k, "y", key.y) || !number(k, "scaleX", key.scaleX) ||
                        !number(k, "scaleY", key.scaleY) || !number(k, "rotation", key.rotation) ||
                        !number(k, "opacity", key.opacity))
                        return error = "bad key of \"" + boneName + "\"", false;
                    key.opacity = std::clamp(key.opacity, 0.0f, 255.0f);
                    track.keys.push_back(key);
                }
                // applyFrame walks the keys in rising order. Stability keeps keys on the same
                // frame in file order, so the last of them wins from that frame on, which makes a
                // sudden jump possible.
                std::stable_sort(track.keys.begin(), track.keys.end(),
                                 [](const auto& x, const auto& y) { return x.frame < y.frame; });
                anim.tracks.push_back(std::move(track));
            }
        }
        data.animations.push_back(std::move(anim));
    }
    return true;
}

}   // namespace engine
