package com.quorvex.bridge;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;

/**
 * The game under the Java host on the desktop (./play.sh --java), played the way the phone plays
 * it: this class's loop asks the library for each frame, as the phone's view asks its render
 * thread, and HostBridge answers the game's messages (the built-in test host unless a listener is
 * set). The library keeps the SDL window; the loop, its timing and the answers are Java's.
 *
 * <pre>DesktopGame [--resources DIR]... [--store FILE] [--now Y-M-D-h-m-s] [--seed N] [--script FILE]</pre>
 *
 * Without a display, the script given with --script is played headless instead (the headless
 * driver's commands; its snap commands write the pictures) and what it printed is shown.
 */
public final class DesktopGame {
    private static final long FRAME_NANOS = 1_000_000_000L / 60;

    private DesktopGame() {}

    public static void main(String[] args) throws IOException, InterruptedException {
        List<String> options = new ArrayList<>();
        String script = null;
        for (int i = 0; i < args.length; ++i) {
            if (args[i].equals("--script") && i + 1 < args.length) {
                script = args[++i];
            } else {
                options.add(args[i]);
            }
        }
        try {
            NativeGame.start(options.toArray(new String[0]));
        } catch (IllegalArgumentException e) {
            System.err.println(e.getMessage());
            System.exit(2);
        }
        int status = 0;
        try {
            if (NativeGame.openWindow()) {
                play();
            } else if (script != null) {
                String text = new String(Files.readAllBytes(Paths.get(script)), StandardCharsets.UTF_8);
                System.out.print(NativeGame.run(text));
            } else {
                System.err.println("reef: no display to open the window on; --script FILE plays a script headless");
                status = 1;
            }
        } catch (IllegalArgumentException e) {
            System.err.println(script + ":" + e.getMessage());
            status = 2;
        } finally {
            NativeGame.stop();
        }
        System.exit(status);
    }

    /** 60 frames a second until the window is closed. */
    private static void play() throws InterruptedException {
        long last = System.nanoTime();
        long next = last;
        while (true) {
            long now = System.nanoTime();
            double seconds = (now - last) / 1e9;
            last = now;
            if (!NativeGame.frame(seconds)) return;
            next += FRAME_NANOS;
            now = System.nanoTime();
            if (next < now) {
                next = now;
            } else {
                long wait = next - now;
                Thread.sleep(wait / 1_000_000, (int) (wait % 1_000_000));
            }
        }
    }
}
