import com.quorvex.bridge.HostBridge;
import com.quorvex.bridge.NativeGame;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Plays the game through libreef.so from Java, as the phone's host does, and fails (exit 1) on the
 * first thing that is not as the bridge promises. Arguments: the resources folder, a store file
 * that may not exist yet.
 */
public final class JavaHostCheck {
    private static final List<String> sent = new ArrayList<>();   // the engine's thread only

    private static void check(boolean ok, String what) {
        if (!ok) throw new AssertionError(what);
        System.out.println("ok: " + what);
    }

    private static String group(String message) {
        Matcher m = Pattern.compile("\"to_group\":\"([^\"]*)\"").matcher(message);
        return m.find() ? m.group(1) : null;
    }

    private static <T extends Throwable> T expectThrows(Class<T> type, Runnable action) {
        try {
            action.run();
        } catch (Throwable t) {
            if (type.isInstance(t)) return type.cast(t);
            throw new AssertionError("expected " + type.getSimpleName() + ", got " + t, t);
        }
        throw new AssertionError("expected " + type.getSimpleName() + ", nothing thrown");
    }

    private static int number(String printed) {
        return Integer.parseInt(printed.trim());
    }

    public static void main(String[] args) throws Exception {
        final String resources = args[0];
        final String store = args[1];
        final String[] options = {"--resources", resources, "--store", store, "--seed", "3", "--now", "2030-1-1-12-0-0"};

        IllegalArgumentException badOption =
                expectThrows(IllegalArgumentException.class, () -> NativeGame.start(new String[] {"--speed", "2"}));
        check(badOption.getMessage().contains("unknown option '--speed'"), "a bad option: " + badOption.getMessage());
        expectThrows(IllegalStateException.class, () -> NativeGame.run("print scene"));

        NativeGame.start(options);
        expectThrows(IllegalStateException.class, () -> NativeGame.start(options));
        if (System.getenv("DISPLAY") == null && System.getenv("WAYLAND_DISPLAY") == null)
            check(!NativeGame.openWindow(), "no window opens without a display");

        // The shop's purchase: the answer comes from another thread, as a store's callback does.
        final CountDownLatch answered = new CountDownLatch(1);
        final String emojiName = "Ann \uD83D\uDE00 \u00e9";   // U+1F600, outside the BMP
        final Thread[] store0 = new Thread[1];
        final boolean[] answerDirectly = {false};
        HostBridge.setListener(message -> {
            sent.add(message);
            if (!message.contains("\"eventcode\":\"buyGoods\"")) return;
            final String shop = group(message);
            if (answerDirectly[0]) {
                // The wrong way in: the native entry on another thread, while the engine's is busy.
                Thread direct = new Thread(() -> HostBridge.CPPNativeCallHandler("{\"to_group\":\"" + shop
                        + "\",\"calling_method_name\":\"BuyCallBack\",\"calling_method_params\":"
                        + "{\"buyCallBack\":{\"resultCode\":1,\"sku\":0}}}"), "direct");
                direct.start();
                try {
                    direct.join();
                } catch (InterruptedException e) {
                    throw new AssertionError(e);
                }
                return;
            }
            store0[0] = new Thread(() -> {
                HostBridge.post("{\"to_group\":\"" + shop + "\",\"calling_method_name\":\"BuyCallBack\","
                        + "\"calling_method_params\":{\"buyCallBack\":{\"resultCode\":1,\"sku\":0}}}");
                HostBridge.post("{\"to_group\":\"" + shop + "\",\"calling_method_name\":\"FbMsgCallBack\","
                        + "\"calling_method_params\":{\"list\":[{\"uid\":\"7\",\"uname\":\"" + emojiName
                        + "\",\"action\":\"askLives\",\"heart\":\"1\",\"rid\":\"r1\"}]}}");
                answered.countDown();
            }, "store");
            store0[0].start();
        });
        String before = NativeGame.run("store set reward_time string 2030-1-1\nstart\ngoto map\nwait 1\nprint scene\n"
                + "print store coin_num\nprint host\n");
        String[] lines = before.split("\n");
        check(lines[0].equals("MapScene"), "the map shows");
        int coins = lines[1].equals("-") ? 0 : number(lines[1]);
        check(lines[2].equals("-"), "print host lists nothing under a Java host");
        check(sent.stream().anyMatch(m -> m.contains("\"eventcode\":\"showFull\"")),
                "the full-screen advertisement request reached RecieveCppMessage");

        NativeGame.run("tap Button_2\nwait 1\ntap Button_1\nwait 0.2\n");
        check(answered.await(10, TimeUnit.SECONDS), "the store thread posted its answers");
        store0[0].join();
        String after = NativeGame.run("wait 1\nprint store coin_num\nprint store loadMsg\n");
        String[] got = after.split("\n");
        check(number(got[0]) == coins + 6000, "the purchase is credited once: " + coins + " -> " + got[0]);
        check(got[1].equals("r1|7|" + emojiName + "|askLives|1;"), "the emoji survives into the store: " + got[1]);

        answerDirectly[0] = true;
        String direct = NativeGame.run("print dialogs\ntap Button_1\nwait 0.5\nprint store coin_num\n");
        answerDirectly[0] = false;
        check(direct.startsWith("ShopLayer\n"), "the shop is still open: " + direct);
        check(number(direct.split("\n")[1]) == coins + 12000,
                "an answer handed over on another thread waits for the engine's and is credited once");

        // Thousands of messages in one run: the pause dialog asks for an advertisement each time.
        StringBuilder script = new StringBuilder("goto level 12\nsettle\n");
        final int openings = 2500;
        for (int i = 0; i < openings; ++i) script.append("tap Button_1\ntap Button_1\n");
        script.append("print dialogs\n");
        int sentBefore = sent.size();
        String dialogs = NativeGame.run(script.toString());
        long ads = sent.subList(sentBefore, sent.size()).stream()
                .filter(m -> m.contains("\"eventcode\":\"showChartboostI\"")).count();
        check(ads == openings, "one advertisement request per pause dialog: " + ads);
        check(dialogs.equals("-\n"), "the pause dialog is closed at the end");

        HostBridge.setListener(message -> {
            throw new IllegalStateException("a host that fails");
        });
        check(NativeGame.run("tap Button_1\nprint dialogs\ntap Button_1\nprint dialogs\n").equals("PauseLayer\n-\n"),
                "a listener that throws leaves the game going");
        HostBridge.setListener(sent::add);

        // Without a listener the built-in test host answers: the purchase goes through at once.
        HostBridge.setListener(null);
        String bought = NativeGame.run("goto map\nwait 1\ntap Button_2\nwait 1\ntap Button_1\nwait 0.5\nprint store coin_num\n");
        HostBridge.setListener(sent::add);
        check(number(bought) == coins + 18000, "the test host buys the pack: " + bought.trim());
        NativeGame.run("goto level 12\nsettle\n");

        IllegalArgumentException error = expectThrows(IllegalArgumentException.class,
                () -> NativeGame.run("print scene\nfrobnicate 3\n"));
        check(error.getMessage().equals("2: unknown command 'frobnicate'"), "a script error: " + error.getMessage());
        check(NativeGame.run("print scene\n").equals("GameScene\n"), "the game goes on after a script error");
        check(NativeGame.run("store set nickname string " + emojiName + "\nprint store nickname\n").equals(emojiName + "\n"),
                "a printed emoji comes back as the same Java string");

        expectThrows(IllegalStateException.class, () -> NativeGame.frame(0.02));
        expectThrows(IllegalStateException.class, NativeGame::openWindow);   // launched by the script's start

        NativeGame.stop();
        NativeGame.start(options);
        String stored = NativeGame.run("print store loadMsg\n");
        check(stored.equals("r1|7|" + emojiName + "|askLives|1;\n"), "the message list is kept in the store across a stop");
        NativeGame.stop();
        System.out.println("JavaHostCheck: all passed");
    }
}
