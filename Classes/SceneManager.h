// The one place through which screens switch: to the main menu, the level map (plain, or
// scrolled to a level with its start dialog open) and a level. The first switch shows its scene
// at once; every later one replaces the running scene through a 0.5 s tile fade toward the
// bottom-left corner, and the engine releases the replaced scene.
#pragma once

namespace engine {
class Scene;
}

class SceneManager {
public:
    static constexpr float TRANSITION_SECONDS = 0.5f;

    // Shows `scene`; a null scene (a screen that could not be built) switches nothing.
    static void go(engine::Scene* scene);
    static void goToMenu();
    static void goToLevel();
    static void goToLevel(int level, bool showTarget);
    static void goToPlay(int level);
};
