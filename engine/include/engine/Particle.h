// Particle systems from emitter files ("plist/NAME.plist", property-list XML with the usual
// emitter keys: maxParticles, duration (-1 forever), particleLifespan(+Variance), angle(+Variance),
// speed(+Variance), gravityx/gravityy, sourcePositionVariancex/y, startParticleSize(+Variance),
// finishParticleSize, startColorRed/Green/Blue/Alpha(+Variance), finishColor..., rotationStart,
// rotationEnd, emissionRate (or maxParticles / particleLifespan), textureFileName (an atlas frame
// or a picture file), blendAdditive).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

class ParticleSystem : public Node {
public:
    // A missing or broken file logs one line and yields an inactive, empty system (never null).
    static ParticleSystem* create(const std::string& plist);
    bool initWithFile(const std::string& plist);
    ~ParticleSystem() override;
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    bool isActive() const { return active_; }
    void stopSystem();
    void resetSystem();
    size_t getParticleCount() const;
    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, const Color3B& color) override;

    struct Settings;
    struct Particle;

private:
    std::shared_ptr<const Settings> settings_;
    std::vector<Particle>* particles_ = nullptr;
    std::vector<float> lives_;   // instead, while nothing is drawn: the lifetimes left
    bool active_ = false;
    bool autoRemove_ = false;
    bool removing_ = false;
    bool lifetimesOnly_ = false;   // made while nothing is drawn
    float elapsed_ = 0, emitCounter_ = 0;
    Texture2D* texture_ = nullptr;              // retained; null draws nothing
    float u0_ = 0, v0_ = 0, u1_ = 1, v1_ = 1;   // the picture's part of the texture
    uint64_t random_ = 0;                       // own generator: effects never move the game's
};

}   // namespace engine
