package com.quorvex.bridge;

import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.function.Consumer;

/**
 * The Java side of the game's message bridge. The game calls {@link #RecieveCppMessage} with each
 * outgoing JSON message, on the engine's thread (the thread inside {@link NativeGame#run} or
 * {@link NativeGame#frame}); answers go back through {@link #post} from any thread, or through the
 * native {@link #CPPNativeCallHandler}. Either way an answer from a thread that is not the engine's
 * waits for the start of the engine's next frame; a frame hands over at most a bounded number of
 * the answers that waited when it began, oldest first, so a host answering without pause cannot
 * hold up a frame, and the rest follow in the next frames.
 */
public final class HostBridge {
    private static volatile Consumer<String> listener;
    private static final ConcurrentLinkedQueue<String> posted = new ConcurrentLinkedQueue<>();

    static {
        NativeLibrary.load();
    }

    private HostBridge() {}

    /** Who receives the outgoing messages; null gives them back to the built-in test host. */
    public static void setListener(Consumer<String> receiver) {
        listener = receiver;
    }

    /** Called by the game, on the engine's thread, with each outgoing message. */
    public static void RecieveCppMessage(String message) {
        Consumer<String> receiver = listener;
        if (receiver != null) {
            receiver.accept(message);
        } else {
            TestHost.instance().receive(message);
        }
    }

    /**
     * The game's entry for answers. On the engine's thread the answer is handled at once; on any
     * other thread, between runs too, it is queued for the engine's next frame, as {@link #post}.
     */
    public static native void CPPNativeCallHandler(String message);

    /** Queues an answer from any thread; the engine's thread delivers it at its next frame. */
    public static void post(String message) {
        if (message == null) throw new NullPointerException("HostBridge.post: null message");
        posted.add(message);
    }

    /**
     * Called by the library on the engine's thread at the start of each frame, with the most it may
     * hand over. Answers posted while these are delivered (by a listener answering at once) wait
     * for the next frame.
     */
    static void deliverPosted(int most) {
        for (int n = Math.min(posted.size(), most); n > 0; --n) {
            String message = posted.poll();
            if (message == null) return;
            CPPNativeCallHandler(message);
        }
    }
}
