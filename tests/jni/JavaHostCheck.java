import com.quorvex.bridge.HostBridge;
import com.quorvex.bridge.NativeGame;

import java.io.File;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.function.Consumer;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Plays the game through libreef.so from Java, as the phone's host does, and fails (exit 1) on the
 * first thing that is not as the bridge promises. Arguments: the resources folder, a store file
 * that may not exist yet, then the names of the checks to run (all without names).
 */
public final class JavaHostCheck {
    private interface Check {
        void run() throws Exception;
    }

    private static final Map<String, Check> CHECKS = new LinkedHashMap<>();

    static {
        CHECKS.put("startRunAndStop", JavaHostCheck::startRunAndStop);
        CHECKS.put("purchaseAnsweredFromAnotherThread", JavaHostCheck::purchaseAnsweredFromAnotherThread);
        CHECKS.put("nativeAnswerFromAnotherThreadDuringARun", JavaHostCheck::nativeAnswerFromAnotherThreadDuringARun);
        CHECKS.put("nativeAnswerFromAnotherThreadBetweenRuns", JavaHostCheck::nativeAnswerFromAnotherThreadBetweenRuns);
        CHECKS.put("thousandsOfMessagesInOneRun", JavaHostCheck::thousandsOfMessagesInOneRun);
        CHECKS.put("listenerThatThrows", JavaHostCheck::listenerThatThrows);
        CHECKS.put("builtInTestHost", JavaHostCheck::builtInTestHost);
        CHECKS.put("stopAndStartRacingRunAndFrame", JavaHostCheck::stopAndStartRacingRunAndFrame);
        CHECKS.put("producerAnsweringFlatOut", JavaHostCheck::producerAnsweringFlatOut);
    }

    private static final String EMOJI_NAME = "Ann \uD83D\uDE00 \u00e9";   // U+1F600, outside the BMP
    private static String[] options;
    private static final List<String> sent = Collections.synchronizedList(new ArrayList<>());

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

    /** A printed number; a value the store does not hold ("-") is 0. */
    private static int number(String printed) {
        String text = printed.trim();
        return text.equals("-") ? 0 : Integer.parseInt(text);
    }

    private static String buyAnswer(String shop) {
        return "{\"to_group\":\"" + shop + "\",\"calling_method_name\":\"BuyCallBack\","
                + "\"calling_method_params\":{\"buyCallBack\":{\"resultCode\":1,\"sku\":0}}}";
    }

    private static void onThread(String name, Runnable body) throws InterruptedException {
        Thread thread = new Thread(body, name);
        thread.start();
        thread.join();
    }

    /** Starts the game on the map with a known reward day; the coins it has. */
    private static int startOnTheMap(Consumer<String> listener) {
        HostBridge.setListener(listener);
        NativeGame.start(options);
        String[] lines = NativeGame.run("store set reward_time string 2030-1-1\nstart\ngoto map\nwait 1\nprint scene\n"
                + "print store coin_num\n").split("\n");
        check(lines[0].equals("MapScene"), "the map shows");
        return number(lines[1]);
    }

    private static final String OPEN_SHOP_AND_BUY = "tap Button_2\nwait 1\ntap Button_1\nwait 0.2\n";

    private static void startRunAndStop() {
        IllegalArgumentException badOption =
                expectThrows(IllegalArgumentException.class, () -> NativeGame.start(new String[] {"--speed", "2"}));
        check(badOption.getMessage().contains("unknown option '--speed'"), "a bad option: " + badOption.getMessage());
        expectThrows(IllegalStateException.class, () -> NativeGame.run("print scene"));

        NativeGame.start(options);
        expectThrows(IllegalStateException.class, () -> NativeGame.start(options));
        if (System.getenv("DISPLAY") == null && System.getenv("WAYLAND_DISPLAY") == null)
            check(!NativeGame.openWindow(), "no window opens without a display");
        HostBridge.setListener(sent::add);
        check(NativeGame.run("start\ngoto level 12\nsettle\nprint host\n").equals("-\n"),
                "print host lists nothing under a Java host");
        check(sent.stream().anyMatch(m -> m.contains("\"eventcode\":\"showFull\"")),
                "the full-screen advertisement request reached RecieveCppMessage");

        IllegalArgumentException error = expectThrows(IllegalArgumentException.class,
                () -> NativeGame.run("print scene\nfrobnicate 3\n"));
        check(error.getMessage().equals("2: unknown command 'frobnicate'"), "a script error: " + error.getMessage());
        check(NativeGame.run("print scene\n").equals("GameScene\n"), "the game goes on after a script error");
        check(NativeGame.run("store set nickname string " + EMOJI_NAME + "\nprint store nickname\n").equals(EMOJI_NAME + "\n"),
                "a printed emoji comes back as the same Java string");

        expectThrows(IllegalStateException.class, () -> NativeGame.frame(0.02));
        expectThrows(IllegalStateException.class, NativeGame::openWindow);   // launched by the script's start
        NativeGame.stop();
        expectThrows(IllegalStateException.class, () -> NativeGame.run("print scene"));
        NativeGame.stop();   // nothing to stop: nothing happens
    }

    /** The shop's purchase: the answer comes from another thread, as a store's callback does. */
    private static void purchaseAnsweredFromAnotherThread() throws Exception {
        final CountDownLatch answered = new CountDownLatch(1);
        final Thread[] storeThread = new Thread[1];
        int coins = startOnTheMap(message -> {
            if (!message.contains("\"eventcode\":\"buyGoods\"")) return;
            final String shop = group(message);
            storeThread[0] = new Thread(() -> {
                HostBridge.post(buyAnswer(shop));
                HostBridge.post("{\"to_group\":\"" + shop + "\",\"calling_method_name\":\"FbMsgCallBack\","
                        + "\"calling_method_params\":{\"list\":[{\"uid\":\"7\",\"uname\":\"" + EMOJI_NAME
                        + "\",\"action\":\"askLives\",\"heart\":\"1\",\"rid\":\"r1\"}]}}");
                answered.countDown();
            }, "store");
            storeThread[0].start();
        });
        NativeGame.run(OPEN_SHOP_AND_BUY);
        check(answered.await(10, TimeUnit.SECONDS), "the store thread posted its answers");
        storeThread[0].join();
        String[] got = NativeGame.run("wait 1\nprint store coin_num\nprint store loadMsg\n").split("\n");
        check(number(got[0]) == coins + 6000, "the purchase is credited once: " + coins + " -> " + got[0]);
        check(got[1].equals("r1|7|" + EMOJI_NAME + "|askLives|1;"), "the emoji survives into the store: " + got[1]);

        NativeGame.stop();
        NativeGame.start(options);
        check(NativeGame.run("print store loadMsg\n").equals("r1|7|" + EMOJI_NAME + "|askLives|1;\n"),
                "the message list is kept in the store across a stop");
    }

    /** The wrong way in: the native entry on another thread, while the engine's is in a run. */
    private static void nativeAnswerFromAnotherThreadDuringARun() {
        int coins = startOnTheMap(message -> {
            if (!message.contains("\"eventcode\":\"buyGoods\"")) return;
            final String shop = group(message);
            try {
                onThread("direct", () -> HostBridge.CPPNativeCallHandler(buyAnswer(shop)));
            } catch (InterruptedException e) {
                throw new AssertionError(e);
            }
        });
        String direct = NativeGame.run(OPEN_SHOP_AND_BUY + "print dialogs\nwait 0.5\nprint store coin_num\n");
        check(direct.startsWith("ShopLayer\n"), "the shop is still open: " + direct);
        check(number(direct.split("\n")[1]) == coins + 6000,
                "an answer handed over on another thread waits for the engine's and is credited once");
    }

    /** Between runs no thread is the engine's: the answer waits for the next run's first frame. */
    private static void nativeAnswerFromAnotherThreadBetweenRuns() throws Exception {
        final String[] shop = new String[1];
        int coins = startOnTheMap(message -> {
            if (message.contains("\"eventcode\":\"buyGoods\"")) shop[0] = group(message);
        });
        NativeGame.run(OPEN_SHOP_AND_BUY);
        check(shop[0] != null, "the shop asked for the purchase");
        onThread("between runs", () -> HostBridge.CPPNativeCallHandler(buyAnswer(shop[0])));
        check(number(NativeGame.run("print store coin_num\n")) == coins, "nothing is credited before a frame");
        check(number(NativeGame.run("wait 0.1\nprint store coin_num\n")) == coins + 6000,
                "the answer is handled in the next run's frames, once");
    }

    /** Thousands of messages in one run: the pause dialog asks for an advertisement each time. */
    private static void thousandsOfMessagesInOneRun() {
        HostBridge.setListener(sent::add);
        NativeGame.start(options);
        StringBuilder script = new StringBuilder("start\ngoto level 12\nsettle\n");
        final int openings = 2500;
        for (int i = 0; i < openings; ++i) script.append("tap Button_1\ntap Button_1\n");
        script.append("print dialogs\n");
        int sentBefore = sent.size();
        String dialogs = NativeGame.run(script.toString());
        long ads = sent.subList(sentBefore, sent.size()).stream()
                .filter(m -> m.contains("\"eventcode\":\"showChartboostI\"")).count();
        check(ads == openings, "one advertisement request per pause dialog: " + ads);
        check(dialogs.equals("-\n"), "the pause dialog is closed at the end");
    }

    /** Each run logs each kind of exception its listener throws once (the test reads the log). */
    private static void listenerThatThrows() {
        HostBridge.setListener(sent::add);
        NativeGame.start(options);
        NativeGame.run("start\ngoto level 12\nsettle\n");
        final String pauseTwice = "tap Button_1\nprint dialogs\ntap Button_1\nprint dialogs\n";
        HostBridge.setListener(message -> {
            throw new IllegalStateException("a host that fails");
        });
        check(NativeGame.run(pauseTwice + pauseTwice + pauseTwice).equals("PauseLayer\n-\nPauseLayer\n-\nPauseLayer\n-\n"),
                "a listener that throws leaves the game going");
        final AtomicInteger calls = new AtomicInteger();
        HostBridge.setListener(message -> {
            if (calls.incrementAndGet() % 2 == 0) throw new UnsupportedOperationException("another kind");
            throw new IllegalStateException("a host that fails");
        });
        check(NativeGame.run(pauseTwice + pauseTwice + pauseTwice + pauseTwice).equals(
                      "PauseLayer\n-\nPauseLayer\n-\nPauseLayer\n-\nPauseLayer\n-\n"),
                "two kinds thrown in one run: the game goes on");
        check(calls.get() == 4, "the listener was asked once per pause dialog: " + calls.get());
    }

    /** Without a listener the built-in test host answers: the purchase goes through at once. */
    private static void builtInTestHost() {
        int coins = startOnTheMap(null);
        String bought = NativeGame.run(OPEN_SHOP_AND_BUY + "wait 0.5\nprint store coin_num\n");
        check(number(bought) == coins + 6000, "the test host buys the pack: " + bought.trim());
    }

    /** The UI thread's stop and start racing the render thread's run and frame. */
    private static void stopAndStartRacingRunAndFrame() throws Exception {
        final int rounds = Integer.getInteger("rounds", 3000);
        HostBridge.setListener(message -> {});
        final AtomicInteger worked = new AtomicInteger(), refused = new AtomicInteger();
        final List<Throwable> wrong = Collections.synchronizedList(new ArrayList<>());
        final CountDownLatch go = new CountDownLatch(1);
        Thread render = new Thread(() -> {
            awaitQuietly(go);
            for (int i = 0; i < rounds; ++i) {
                final double step = i % 7 == 0 ? Double.NaN : 0.016;
                // Now and then the game is launched too: only this thread runs scripts, so a game
                // with no scene yet has not been launched by anyone.
                final boolean launch = i % 50 == 0;
                attempt(() -> {
                    if (launch && NativeGame.run("print scene\n").equals("-\n")) {
                        NativeGame.run("start\nwait 0.05\n");
                    } else {
                        NativeGame.run("wait 0.02\nprint scene\n");
                    }
                }, worked, refused, wrong);
                attempt(() -> NativeGame.frame(step), worked, refused, wrong);
            }
        }, "render");
        Thread ui = new Thread(() -> {
            awaitQuietly(go);
            for (int i = 0; i < rounds; ++i) {
                attempt(NativeGame::stop, worked, refused, wrong);
                attempt(() -> NativeGame.start(options), worked, refused, wrong);
            }
        }, "ui");
        render.start();
        ui.start();
        go.countDown();
        render.join();
        ui.join();
        if (!wrong.isEmpty()) throw new AssertionError("a call failed otherwise than refused: " + wrong.get(0), wrong.get(0));
        check(worked.get() + refused.get() == 4 * rounds,
                rounds + " rounds: " + worked.get() + " calls worked, " + refused.get() + " refused");
    }

    private static void awaitQuietly(CountDownLatch latch) {
        try {
            latch.await();
        } catch (InterruptedException e) {
            throw new AssertionError(e);
        }
    }

    private static void attempt(Runnable call, AtomicInteger worked, AtomicInteger refused, List<Throwable> wrong) {
        try {
            call.run();
            worked.incrementAndGet();
        } catch (IllegalStateException e) {
            refused.incrementAndGet();
        } catch (Throwable t) {
            wrong.add(t);
        }
    }

    /**
     * A host thread answering without pause, through post and the native entry by turns, cannot
     * keep a run from returning; every answer is handed to the game once (each one's debug line,
     * which print log keeps, names it).
     */
    private static void producerAnsweringFlatOut() throws Exception {
        final int BACKLOG = 20000;   // far more than frames hand over: the run starts behind
        HostBridge.setListener(message -> {});
        NativeGame.start(options);
        final AtomicBoolean enough = new AtomicBoolean();
        final AtomicInteger produced = new AtomicInteger();
        final CountDownLatch going = new CountDownLatch(1);
        Thread producer = new Thread(() -> {
            int n = 0;
            while (!enough.get()) {
                if (n == BACKLOG) going.countDown();
                String answer = "{\"to_group\":\"nobody\",\"calling_method_name\":\"Count\",\"calling_method_params\":{\"n\":"
                        + n + "}}";
                if (n % 2 == 0) {
                    HostBridge.post(answer);
                } else {
                    HostBridge.CPPNativeCallHandler(answer);
                }
                ++n;
            }
            produced.set(n);
        }, "producer");
        producer.start();
        check(going.await(60, TimeUnit.SECONDS), "the producer has " + BACKLOG + " answers waiting and goes on");
        final Pattern delivered = Pattern.compile("HandleMessageNew,methodParams: .*\"n\":(\\d+)\\}\\} $", Pattern.MULTILINE);
        final List<String> logs = new ArrayList<>();
        logs.add(NativeGame.run("wait 1\nprint log\n"));
        check(true, "run(\"wait 1\") returned while the producer answered");
        enough.set(true);
        producer.join();
        final int total = produced.get();
        final int[] seen = new int[total];
        int count = 0;
        for (int round = 0; count < total && round < total; ++round) {
            String log = round == 0 ? logs.get(0) : NativeGame.run("wait 1\nprint log\n");
            int before = count;
            Matcher m = delivered.matcher(log);
            while (m.find()) {
                int n = Integer.parseInt(m.group(1));
                if (seen[n]++ == 0) ++count;
            }
            if (round > 0 && count == before) break;   // nothing more arrives
        }
        int twice = 0;
        for (int s : seen) twice += s > 1 ? 1 : 0;
        check(count == total, total + " answers produced, " + count + " delivered");
        check(twice == 0, "no answer delivered twice: " + twice);
    }

    public static void main(String[] args) throws Exception {
        final String resources = args[0];
        final String store = args[1];
        options = new String[] {"--resources", resources, "--store", store, "--seed", "3", "--now", "2030-1-1-12-0-0"};
        List<String> names = args.length > 2 ? Arrays.asList(args).subList(2, args.length) : new ArrayList<>(CHECKS.keySet());
        for (String name : names) {
            Check check = CHECKS.get(name);
            if (check == null) throw new IllegalArgumentException("no check named " + name);
            new File(store).delete();
            long started = System.nanoTime();
            check.run();
            NativeGame.stop();
            System.out.printf("check %s: passed in %.1f s%n", name, (System.nanoTime() - started) / 1e9);
        }
        System.out.println("JavaHostCheck: all passed");
    }
}
