import com.quorvex.bridge.HostBridge;

import java.util.function.Consumer;

/** The Java side of the bridge benchmark: a listener that only counts, and a host answering in a loop. */
public final class BenchHost implements Consumer<String> {
    public long bytes;

    @Override
    public void accept(String message) {
        bytes += message.length();
    }

    public static void install() {
        HostBridge.setListener(new BenchHost());
    }

    /** `times` answers, each a String of its own, as a host builds one per answer. */
    public static void answer(String text, int times) {
        char[] chars = text.toCharArray();
        for (int i = 0; i < times; ++i) HostBridge.CPPNativeCallHandler(new String(chars));
    }
}
