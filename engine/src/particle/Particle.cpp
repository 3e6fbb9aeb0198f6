/*
 * Loads particle effects from plist files and simulates and draws them. The parsed settings are
 * shared through a cache by all systems made from the same name, while each system has its own
 * random state and particles. update() emits first, then ages and moves everything, and draw()
 * turns the living particles into one batch of textured quads. A system loaded while the director
 * is not drawing keeps bare lifetimes in lives_ instead of full particles, yet takes the same
 * random draws so that its counts match. The emission code and drawsAfterLife() must therefore
 * change together.
 */
#include "engine/Particle.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "particle/ParticleSettings.h"

namespace engine {

// Position is relative to the node's origin, so living particles follow the node. life is the time
// left in seconds, and the d fields are changes per second that bring size, colour and rotation to
// their finish values as life runs out. Colours run from 0 to 1, rotation is in degrees.
struct ParticleSystem::Particle {
    float x, y, vx, vy;
    float radial, tangential;
    float life;
    float size, dsize;
    float color[4], dcolor[4];
    float rotation, drotation;
};

namespace {

constexpr int kMaxParticles = 10000;   // more than any effect needs; bounds a hostile file

// The generator's draws of a new particle after its lifetime, as update() takes them: position 2,
// angle, speed, radial, tangential, size, the finish size unless it follows the start one, a start
// and a finish value of each colour channel, and the two rotations.
int drawsAfterLife(const ParticleSystem::Settings& s) { return 2 + 5 + (s.endSize < 0 ? 0 : 1) + 8 + 2; }

}   // namespace

using Settings = ParticleSystem::Settings;

// Reads the flat key and value pairs of the first dict into text, then converts the known keys.
// Fields without a key keep the value they had in s. On failure error is set and s may be half
// filled, so the caller should discard it.
bool readParticleSettings(const std::string& text, const std::string& dir, Settings& s, std::string& error) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return error = doc.ErrorStr(), false;
    const tinyxml2::XMLElement* plist = doc.RootElement();
    const tinyxml2::XMLElement* dict = plist ? plist->FirstChildElement("dict") : nullptr;
    if (!dict) return error = "no <dict>", false;
    std::map<std::string, std::string> values;
    for (const tinyxml2::XMLElement* k = dict->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
        const tinyxml2::XMLElement* v = k->NextSiblingElement();
        if (!v || !k->GetText()) continue;
        std::string kind = v->Name();
        // A boolean element carries its value in its name; stored as 1 or 0 it can be read by
        // num() like any number.
        if (kind == "true" || kind == "false")
            values[k->GetText()] = kind == "true" ? "1" : "0";
        else
            values[k->GetText()] = v->GetText() ? v->GetText() : "";
    }
    bool ok = true;
    // A missing key is fine, but empty text, a non-finite value or one beyond 1e7 in size fails
    // the whole file. Reading goes on after a failure, and error keeps the first bad key.
    auto num = [&](const char* key, float& out) {
        auto it = values.find(key);
        if (it == values.end()) return;
        char* end = nullptr;
        double d = std::strtod(it->second.c_str(), &end);
        if (end == it->second.c_str() || !std::isfinite(d) || std::fabs(d) > 1e7) {
            if (ok) error = std::string(key) + " is not a number";
            ok = false;
            return;
        }
        out = float(d);
    };
    float maxParticles = 0, additive = 0;
    num("maxParticles", maxParticles);
    num("duration", s.duration);
    num("particleLifespan", s.life);
    num("particleLifespanVariance", s.lifeVar);
    num("angle", s.angle);
    num("angleVariance", s.angleVar);
    num("speed", s.speed);
    num("speedVariance", s.speedVar);
    num("gravityx", s.gravityX);
    num("gravityy", s.gravityY);
    num("radialAcceleration", s.radialAccel);
    num("radialAccelVariance", s.radialAccelVar);
    num("tangentialAcceleration", s.tangentialAccel);
    num("tangentialAccelVariance", s.tangentialAccelVar);
    num("sourcePositionVariancex", s.posVarX);
    num("sourcePositionVariancey", s.posVarY);
    num("startParticleSize", s.startSize);
    num("startParticleSizeVariance", s.startSizeVar);
    num("finishParticleSize", s.endSize);
    num("finishParticleSizeVariance", s.endSizeVar);
    const char* channels[4] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i) {
        num(("startColor" + std::string(channels[i])).c_str(), s.startColor[i]);
        num(("startColorVariance" + std::string(channels[i])).c_str(), s.startColorVar[i]);
        num(("finishColor" + std::string(channels[i])).c_str(), s.endColor[i]);
        num(("finishColorVariance" + std::string(channels[i])).c_str(), s.endColorVar[i]);
    }
    num("rotationStart", s.rotStart);
    num("rotationStartVariance", s.rotStartVar);
    num("rotationEnd", s.rotEnd);
    num("rotationEndVariance", s.rotEndVar);
    num("emissionRate", s.emissionRate);
    num("blendAdditive", additive);
    if (!ok) return false;
    if (maxParticles < 0 || maxParticles > kMaxParticles) return error = "maxParticles out of range", false;
    s.maxParticles = int(maxParticles);
    s.additive = additive != 0;
    s.life = std::max(s.life, 0.0f);
    // Without a rate, emit just fast enough to keep the system full: 100 particles living 2 s need
    // 50 a second.
    if (s.emissionRate <= 0 && s.life > 0) s.emissionRate = float(s.maxParticles) / s.life;
    auto tex = values.find("textureFileName");
    if (tex != values.end()) s.texture = tex->second;
    s.dir = dir;
    return true;
}

namespace {

std::map<std::string, std::shared_ptr<const Settings>>& settingsCache() {
    static std::map<std::string, std::shared_ptr<const Settings>> cache;
    // The comma expression registers the clearing service once, on the first call. Systems still
    // alive after a reset keep their settings through their own shared pointer.
    static bool registered = (Director::instance().addResetService([] { cache.clear(); }), true);
    (void)registered;
    return cache;
}

}   // namespace

ParticleSystem* ParticleSystem::create(const std::string& plist) {
    auto* p = new ParticleSystem();
    p->initWithFile(plist);   // a failed load leaves it inactive and empty
    p->autorelease();
    return p;
}

ParticleSystem::~ParticleSystem() {
    delete particles_;
    if (texture_) texture_->release();
}

bool ParticleSystem::initWithFile(const std::string& plist) {
    if (!particles_) particles_ = new std::vector<Particle>();
    static uint64_t systems = 0;
    // An odd multiplier gives every system a different starting state, fixed by the order of
    // creation. The same order of effects therefore repeats the same particles.
    random_ = 0x9E3779B97F4A7C15ull * ++systems;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    scheduleUpdate();
    lifetimesOnly_ = !Director::instance().isDrawing();
    auto& cache = settingsCache();
    auto it = cache.find(plist);
    if (it != cache.end()) {
        settings_ = it->second;
    } else {
        std::optional<std::string> text;
        if (!FileUtils::instance().fullPathForFilename(plist).empty())
            text = FileUtils::instance().getStringFromFile(plist);
        else
            logWarning("ParticleSystem: %s not found", plist.c_str());
        if (!text) return false;
        auto s = std::make_shared<Settings>();
        // "fx/fire.plist" gives the directory "fx/", a bare name gives an empty one; the picture
        // is looked for there first.
        size_t slash = plist.rfind('/');
        std::string error;
        if (!readParticleSettings(*text, slash == std::string::npos ? "" : plist.substr(0, slash + 1), *s, error)) {
            logWarning("ParticleSystem: %s is broken: %s", plist.c_str(), error.c_str());
            return false;
        }
        settings_ = s;
        // Reached by good files alone, so a broken or missing one is tried again by the next
        // system.
        cache[plist] = settings_;
    }
    // The picture: an atlas frame when one is loaded under the name, else a picture file.
    if (texture_) texture_->release();
    texture_ = nullptr;
    const std::string& name = settings_->texture;
    if (!name.empty()) {
        if (SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrameByName(name)) {
            texture_ = f->getTexture();
            float tw = float(texture_->getPixelsWide()), th = float(texture_->getPixelsHigh());
            const Rect& r = f->getRect();
            // The rectangle in pixels becomes fractions of the texture: in a 512 x 256 picture, x
            // from 128 to 192 and y from 64 to 128 give u 0.25 to 0.375 and v 0.5 to 0.25. v0_ is
            // the larger one because draw() puts it at the bottom corners.
            u0_ = r.getMinX() / tw, u1_ = r.getMaxX() / tw;
            v0_ = r.getMaxY() / th, v1_ = r.getMinY() / th;
        } else {
            std::string beside = settings_->dir + name;
            texture_ = TextureCache::instance().addImage(FileUtils::instance().isFileExist(beside) ? beside : name);
            u0_ = 0, u1_ = 1, v0_ = 1, v1_ = 0;
        }
        if (texture_) texture_->retain();
    }
    // The emission loop stops at maxParticles, so this one reservation is enough for the system's
    // life.
    if (lifetimesOnly_)
        lives_.reserve(size_t(settings_->maxParticles));
    else
        particles_->reserve(size_t(settings_->maxParticles));
    active_ = true;
    elapsed_ = emitCounter_ = 0;
    return true;
}

size_t ParticleSystem::getParticleCount() const { return (particles_ ? particles_->size() : 0) + lives_.size(); }

void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

// The random state is not reset, so a restarted effect does not replay its earlier particles. Past
// the first test particles_ exists, because initWithFile() creates it before it sets settings_.
void ParticleSystem::resetSystem() {
    if (!settings_) return;
    particles_->clear();
    lives_.clear();
    active_ = true;
    removing_ = false;
    elapsed_ = emitCounter_ = 0;
}

void ParticleSystem::onEnter() { Node::onEnter(); }

void ParticleSystem::update(float dt) {
    if (!settings_ || dt <= 0) return;
    const Settings& s = *settings_;
    auto& ps = *particles_;
    // A uniform value in [-1, 1) from the system's own 64-bit LCG.
    auto rnd = [this]() {
        // The top 53 bits fit a double exactly. Dividing by 2^52 and subtracting 1 centres them: a
        // state of 2^63 gives 0.
        random_ = random_ * 6364136223846793005ull + 1442695040888963407ull;
        return float(double(random_ >> 11) * (2.0 / 9007199254740992.0) - 1.0);
    };
    if (active_) {
        elapsed_ += dt;
        emitCounter_ += dt * s.emissionRate;
        while (emitCounter_ >= 1 && int(getParticleCount()) < s.maxParticles) {
            // The fraction carries over to the next step: at 50 a second, a step of 0.05 s adds
            // 2.5, which makes two particles and leaves 0.5.
            emitCounter_ -= 1;
            Particle p;
            p.life = std::max(0.0f, s.life + s.lifeVar * rnd());
            // A particle without life uses up its emission and a single draw in both modes.
            // Skipping it also keeps the divisions by p.life below valid.
            if (p.life <= 0) continue;
            if (lifetimesOnly_) {
                // The draws the rest of the particle would take, so that the next lifetimes are
                // the ones a drawn system gets.
                for (int i = drawsAfterLife(s); i > 0; --i) rnd();
                lives_.push_back(p.life);
                continue;
            }
            // From here to the end of the loop body each rnd() call is counted by
            // drawsAfterLife(): 17 calls, or 18 when the finish size is drawn too. One more or
            // less would put the two modes out of step.
            p.x = s.posVarX * rnd();
            p.y = s.posVarY * rnd();
            float a = (s.angle + s.angleVar * rnd()) * float(M_PI) / 180.0f;
            float v = s.speed + s.speedVar * rnd();
            p.vx = std::cos(a) * v;
            p.vy = std::sin(a) * v;
            p.radial = s.radialAccel + s.radialAccelVar * rnd();
            p.tangential = s.tangentialAccel + s.tangentialAccelVar * rnd();
            p.size = std::max(0.0f, s.startSize + s.startSizeVar * rnd());
            float end = s.endSize < 0 ? p.size : std::max(0.0f, s.endSize + s.endSizeVar * rnd());
            // A rate per second: growing from 10 to 30 over a life of 2 s gives 10. With a
            // negative endSize it is 0 and the size stays.
            p.dsize = (end - p.size) / p.life;
            for (int i = 0; i < 4; ++i) {
                p.color[i] = std::clamp(s.startColor[i] + s.startColorVar[i] * rnd(), 0.0f, 1.0f);
                float e = std::clamp(s.endColor[i] + s.endColorVar[i] * rnd(), 0.0f, 1.0f);
                p.dcolor[i] = (e - p.color[i]) / p.life;
            }
            p.rotation = s.rotStart + s.rotStartVar * rnd();
            p.drotation = (s.rotEnd + s.rotEndVar * rnd() - p.rotation) / p.life;
            ps.push_back(p);
        }
        if (emitCounter_ > 1) emitCounter_ = 1;   // a full system does not bank emissions
        // A negative duration emits for ever. The test follows the emission, so a duration of 0
        // still gives one step's worth of particles.
        if (s.duration >= 0 && elapsed_ >= s.duration) stopSystem();
    }
    // Only how many live matters here, not which: one pass the compiler vectorises, and a
    // second only on the frames some die.
    bool anyDied = false;
    for (float& life : lives_) {
        life -= dt;
        anyDied |= life <= 0;
    }
    if (anyDied)
        lives_.erase(std::remove_if(lives_.begin(), lives_.end(), [](float life) { return life <= 0; }), lives_.end());
    bool accel = s.radialAccel != 0 || s.radialAccelVar != 0 || s.tangentialAccel != 0 || s.tangentialAccelVar != 0;
    for (size_t i = 0; i < ps.size();) {
        Particle& p = ps[i];
        p.life -= dt;
        if (p.life <= 0) {
            // The last particle fills the gap, which is cheap but changes the drawing order. i
            // stays put, so the moved one is aged in this same step.
            p = ps.back();
            ps.pop_back();
            continue;
        }
        float ax = s.gravityX, ay = s.gravityY;
        if (accel) {
            float len = std::sqrt(p.x * p.x + p.y * p.y);
            // The unit vector away from the origin, or zero at the origin itself, where there is
            // no direction. Tangential pull acts at a right angle to it, counterclockwise: at (3,
            // 4) the unit vector is (0.6, 0.8), and a pull of 10 adds (-8, 6).
            float rx = len > 0 ? p.x / len : 0, ry = len > 0 ? p.y / len : 0;
            ax += rx * p.radial - ry * p.tangential;
            ay += ry * p.radial + rx * p.tangential;
        }
        p.vx += ax * dt;
        p.vy += ay * dt;
        p.x += p.vx * dt;
        p.y += p.vy * dt;
        p.size = std::max(0.0f, p.size + p.dsize * dt);
        for (int c = 0; c < 4; ++c) p.color[c] += p.dcolor[c] * dt;
        p.rotation += p.drotation * dt;
        ++i;
    }
    // Waits until emission has stopped and the last particle is gone; removing_ keeps later
    // updates from starting a second RemoveSelf.
    if (!active_ && getParticleCount() == 0 && autoRemove_ && !removing_ && getParent()) {
        removing_ = true;
        runAction(RemoveSelf::create());   // next action step: not while the scheduler iterates
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, const Color3B& color) {
    if (!texture_ || particles_->empty() || opacity == 0 || lifetimesOnly_) return;
    static thread_local std::vector<Vertex> vertices;
    static thread_local std::vector<int> indices;
    size_t n = particles_->size();
    vertices.resize(n * 4);
    // Indices depend on the quad's number alone, so the buffer shared by the systems of a thread
    // just grows, and quads filled once stay right. Quad 1 gets 4, 5, 6, 6, 5, 7.
    if (indices.size() < n * 6) {
        size_t old = indices.size() / 6;
        indices.resize(n * 6);
        for (size_t q = old; q < n; ++q)
            for (int k = 0; k < 6; ++k)
                indices[q * 6 + size_t(k)] = int(q * 4) + (k < 3 ? k : k == 3 ? 2 : k == 4 ? 1 : 3);
    }
    float ko = float(opacity) / 255.0f;
    float kc[3] = {float(color.r), float(color.g), float(color.b)};
    Vertex* v = vertices.data();
    for (const Particle& p : *particles_) {
        float h = p.size * 0.5f;
        float c = 1, s = 0;
        if (p.rotation != 0) {
            float r = -p.rotation * float(M_PI) / 180.0f;   // clockwise
            c = std::cos(r);
            s = std::sin(r);
        }
        const float corners[4][4] = {{-h, -h, u0_, v0_}, {h, -h, u1_, v0_}, {-h, h, u0_, v1_}, {h, h, u1_, v1_}};
        // Stepping by dt can carry a channel slightly past 0 or 1, and converting that to a byte
        // could wrap, hence the clamp. A red of 0.5 under a white tint gives 127.
        uint8_t r8 = uint8_t(std::clamp(p.color[0], 0.0f, 1.0f) * kc[0]);
        uint8_t g8 = uint8_t(std::clamp(p.color[1], 0.0f, 1.0f) * kc[1]);
        uint8_t b8 = uint8_t(std::clamp(p.color[2], 0.0f, 1.0f) * kc[2]);
        uint8_t a8 = uint8_t(std::clamp(p.color[3], 0.0f, 1.0f) * ko * 255.0f);
        for (const auto& k : corners) {
            // Rotated about the particle's own centre, then moved to its place, and only then
            // taken to world space.
            Vec2 w = world.apply(Vec2(p.x + k[0] * c - k[1] * s, p.y + k[0] * s + k[1] * c));
            v->x = w.x;
            v->y = w.y;
            v->u = k[2];
            v->v = k[3];
            v->r = r8, v->g = g8, v->b = b8, v->a = a8;
            ++v;
        }
    }
    const bool additive = settings_ && settings_->additive;
    if (additive) renderer.setAdditiveBlending(true);
    renderer.drawTriangles(texture_, vertices.data(), int(n * 4), indices.data(), int(n * 6));
    // Switched back at once, so whatever is drawn next does not blend additively too.
    if (additive) renderer.setAdditiveBlending(false);
}

}   // namespace engine
