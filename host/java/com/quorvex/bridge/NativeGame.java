package com.quorvex.bridge;

/**
 * The game's loop as a phone's render thread drives it, through the headless driver's script
 * commands on a virtual clock. One game per process.
 *
 * <p>Every method may be called from any thread. Calls run one at a time: a call made while
 * another thread is inside one waits for it to end, so a {@link #stop} from the UI thread while
 * the render thread is in {@link #run} or {@link #frame} stops the game once that call returns,
 * and the render thread's next call throws {@link IllegalStateException} (no game). A call made
 * from inside a run or frame on the same thread (a listener of {@link HostBridge} calling back in)
 * would wait for itself: it throws {@link IllegalStateException} instead.
 */
public final class NativeGame {
    static {
        NativeLibrary.load();
    }

    private NativeGame() {}

    /**
     * Starts the game session with the driver's options (--resources DIR, --store FILE,
     * --now Y-M-D-h-m-s, --seed N).
     *
     * @throws IllegalArgumentException on a bad option, with the driver's message
     * @throws IllegalStateException when a game runs already
     */
    public static native void start(String[] options);

    /**
     * Runs script lines on the calling thread, which becomes the engine's thread, and returns
     * what the print commands printed, one line each ending in a line feed.
     *
     * @throws IllegalArgumentException on a script error, with the message "LINE: message"
     * @throws IllegalStateException before start, or from inside a run on the same thread
     */
    public static native String run(String script);

    /**
     * Ends the game (and its window) and closes the store, after a run or frame another thread is
     * in; nothing happens when no game runs.
     */
    public static native void stop();

    /**
     * Launches the game into an SDL window, the way the phone's view starts it. Between runs, once
     * per start.
     *
     * @return false when there is no display to open it on (nothing is opened then)
     */
    public static native boolean openWindow();

    /**
     * One frame of the window: its input, the game's step by the seconds since the last frame
     * (at most 0.1; a value that is not a finite number counts as 0), the picture. The caller's
     * loop paces the frames.
     *
     * @return false once the player closed the window
     */
    public static native boolean frame(double seconds);
}
