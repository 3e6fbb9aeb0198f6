// reef-art: draws every picture, atlas, font, animation and particle file of the game and
// synthesises its sounds. Usage:
//   reef-art --out DIR [--csb DIR] [--wav DIR]
// DIR receives the resources' layout (img/, fnt/, ani/, plist/, bgs/, loading/, map/, sound/);
// --csb names the screen files whose pictures must all exist; --wav receives the sounds as WAV
// for generate.sh to encode. Prints each atlas's texture size and decoded bytes.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Anim.h"
#include "Atlas.h"
#include "Font.h"
#include "Legibility.h"
#include "Pictures.h"
#include "ScreenRefs.h"
#include "Sound.h"

using namespace art;

namespace {

// Picture files drawn by writePictureFiles (screen files may name them).
const std::set<std::string> kFiles = {"bgs/bg_menu.jpg",
                                      "loading/loading_txt.png",
                                      "loading/loading_prog_bg.png",
                                      "loading/loading_prog_bar.png",
                                      "map/map_page_1.jpg",
                                      "map/map_page_2.jpg",
                                      "map/map_top.jpg",
                                      "fb_test_user.png"};

bool writePlaceholderFile(const std::string& path, const std::string& name, int w, int h) {
    cairo_surface_t* s = render(w, h, placeholder(name));
    const bool jpeg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
    if (jpeg) {   // a JPEG has no alpha: lay the placeholder on the sea colour
        cairo_surface_t* flat = render(w, h, [s](cairo_t* cr, double, double) {
            cairo_set_source_rgb(cr, 0.05, 0.33, 0.58);
            cairo_paint(cr);
            cairo_set_source_surface(cr, s, 0, 0);
            cairo_paint(cr);
        });
        cairo_surface_destroy(s);
        s = flat;
    }
    const bool ok = jpeg ? writeJpeg(s, path, 88) : writePng(s, path);
    cairo_surface_destroy(s);
    return ok;
}

}   // namespace

int main(int argc, char** argv) {
    std::string out, csb, wav;
    if (argc == 3 && !std::strcmp(argv[1], "--app-icons")) {
        Atlas pic("pic");
        addBoardFrames(pic);
        return writeAppIcons(argv[2], pic) ? 0 : 1;
    }
    if ((argc == 2 || argc == 3) && !std::strcmp(argv[1], "--check-markers")) {
        Atlas pic("pic");
        addBoardFrames(pic);
        return checkMarkers(pic, argc == 3 && !std::strcmp(argv[2], "--figures")) ? 0 : 1;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--out"))
            out = argv[i + 1];
        else if (!std::strcmp(argv[i], "--csb"))
            csb = argv[i + 1];
        else if (!std::strcmp(argv[i], "--wav"))
            wav = argv[i + 1];
    }
    if (out.empty()) {
        std::fprintf(
            stderr,
            "usage: reef-art --out DIR [--csb DIR] [--wav DIR] | --check-markers [--figures] | --app-icons DIR\n");
        return 2;
    }
    bool ok = true;
    ScreenRefs refs;
    if (!csb.empty()) refs = collectScreenRefs(csb);
    Atlas pic("pic"), pic2("pic2"), ele("ele"), btn("btn");
    addBoardFrames(pic);
    addHudFrames(pic);
    addArmatureFrames(pic);
    addDialogFrames(pic2);
    addMapFrames(ele);
    addButtonFrames(btn);
    std::vector<Atlas*> atlases = {&pic, &pic2, &ele, &btn};
    // The frame cache holds one frame per name, whatever the atlas.
    for (size_t i = 0; i < atlases.size(); ++i)
        for (size_t j = i + 1; j < atlases.size(); ++j)
            for (const std::string& n : atlases[i]->names())
                if (atlases[j]->has(n)) {
                    std::fprintf(stderr, "reef-art: frame %s is in img/%s and img/%s\n", n.c_str(),
                                 atlases[i]->name().c_str(), atlases[j]->name().c_str());
                    ok = false;
                }

    // Whatever the screen files name and nothing above draws gets a themed stand-in.
    {
        for (auto& [name, ref] : refs.frames) {
            bool known = false;
            for (Atlas* a : atlases) known = known || a->has(name);
            if (known) continue;
            const bool button = name.rfind("btn", 0) == 0;
            const int w = ref.w > 0 ? std::min(ref.w, 1024) : (button ? 200 : 100);
            const int h = ref.h > 0 ? std::min(ref.h, 1024) : (button ? 80 : 100);
            std::printf("placeholder frame %s (%d x %d) for %s\n", name.c_str(), w, h, ref.firstUse.c_str());
            btn.add({name, w, h, placeholder(name), {}});
        }
        for (auto& [name, ref] : refs.files) {
            if (kFiles.count(name)) continue;
            const int w = ref.w > 0 ? std::min(ref.w, 2048) : 100, h = ref.h > 0 ? std::min(ref.h, 2048) : 100;
            std::printf("placeholder file %s (%d x %d) for %s\n", name.c_str(), w, h, ref.firstUse.c_str());
            ok &= writePlaceholderFile(out + "/" + name, name, w, h);
        }
    }

    size_t total = 0;
    for (Atlas* a : atlases) {
        if (!a->write(out)) {
            ok = false;
            continue;
        }
        std::printf("img/%s.png: %zu frames, %d x %d, %zu decoded bytes\n", a->name().c_str(), a->frameCount(),
                    a->textureWidth(), a->textureHeight(), a->decodedBytes());
        total += a->decodedBytes();
    }
    std::printf("atlases: %zu decoded bytes\n", total);

    std::vector<FontStyle> fonts = {
        {"blue_font", 48, hex(0xFFFFFF), hex(0xBFEFFF), hex(0x0B3F6E), 3.5},
        {"gold_font", 48, hex(0xFFF6B0), hex(0xF2A22A), hex(0x5A2E0A), 3.5},
    };
    // Any other font a screen file names: white on a dark outline, tinted by a colour in its name.
    for (auto& [path, ref] : refs.fonts) {
        const std::string base = path.substr(path.find_last_of('/') + 1, path.size() - path.find_last_of('/') - 5);
        if (path.rfind("fnt/", 0) != 0 || path.find('/', 4) != std::string::npos || base.empty()) {
            std::fprintf(stderr, "reef-art: %s: font %s is not in fnt/; skipped\n", ref.firstUse.c_str(), path.c_str());
            continue;
        }
        bool known = false;
        for (auto& f : fonts) known = known || f.name == base;
        if (known) continue;
        const RGB tint = base.find("red") != std::string::npos     ? hex(0xFFB0A0)
                         : base.find("green") != std::string::npos ? hex(0xB8F5B0)
                         : base.find("gold") != std::string::npos || base.find("yellow") != std::string::npos
                             ? hex(0xF2C03A)
                             : hex(0xDDEEFF);
        std::printf("placeholder font %s for %s\n", path.c_str(), ref.firstUse.c_str());
        fonts.push_back({base, 48, hex(0xFFFFFF), tint, hex(0x0B2A4A), 3.5});
    }
    for (auto& f : fonts) {
        const size_t bytes = writeBitmapFont(f, out);
        ok &= bytes > 0;
        std::printf("fnt/%s.png: %zu decoded bytes\n", f.name.c_str(), bytes);
    }
    ok &= writeArmatures(out);
    ok &= writeParticles(out);
    ok &= writePictureFiles(out);
    ok &= writeLessonPictures(out, pic);
    ok &= writeOggSounds(out);
    if (!wav.empty()) ok &= writeSoundWaves(wav).size() == 17;
    if (!ok) std::fprintf(stderr, "reef-art: some files could not be made\n");
    return ok ? 0 : 1;
}
