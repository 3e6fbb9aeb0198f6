package com.quorvex.bridge;

import java.util.Map;

/**
 * The host's services as the desktop program answers them, for a Java host without a listener:
 * every message logged ("host: ..." on standard error, the texts only with REEF_LOG=debug); advertisements are placeholders, only
 * logged; a purchase is answered as a test store answers, bought; the social actions answer as
 * for a logged-in test user. Answers are posted, so they reach the game at its next frame.
 */
public final class TestHost {
    public static final String TEST_USER_ID = "100001";
    public static final String TEST_USER_NAME = "Test Player";
    public static final String TEST_USER_PICTURE = "fb_test_user.png";

    private static final TestHost INSTANCE = new TestHost();
    private boolean socialLoggedIn = true;

    private TestHost() {}

    public static TestHost instance() {
        return INSTANCE;
    }

    /** The answer text the game expects: group, callback and the payload (a JSON object). */
    public static String answerText(String group, String callback, String paramsJson) {
        return "{\"to_group\":" + Json.quote(group) + ",\"calling_method_name\":" + Json.quote(callback)
                + ",\"calling_method_params\":" + paramsJson + "}";
    }

    /** One outgoing message of the game. */
    public synchronized void receive(String message) {
        debug("received " + message);
        Map<?, ?> params;
        try {
            Object root = Json.parse(message);
            if (!(root instanceof Map)) throw new IllegalArgumentException("not an object");
            Object method = ((Map<?, ?>) root).get("calling_method_name");
            Object p = ((Map<?, ?>) root).get("calling_method_params");
            if (!"userActions".equals(method) || !(p instanceof Map)) {
                log("unknown method \"" + method + "\", ignored");
                return;
            }
            params = (Map<?, ?>) p;
        } catch (IllegalArgumentException e) {
            log("not a JSON object, ignored (" + e.getMessage() + ")");
            return;
        }
        userAction(text(params, "eventcode"), text(params, "to_group"), text(params, "to_be_called"),
                text(params, "info"));
    }

    private static String text(Map<?, ?> map, String key) {
        Object value = map.get(key);
        return value instanceof String ? (String) value : "";
    }

    /** The message texts are shown only at the library's debug level, as REEF_LOG=debug asks. */
    private static final boolean DEBUG = "debug".equalsIgnoreCase(System.getenv("REEF_LOG"));

    private static void log(String line) {
        System.err.println("host: " + line);
    }

    private static void debug(String line) {
        if (DEBUG) log(line);
    }

    private void answer(String group, String callback, String params) {
        String text = answerText(group, callback, params);
        debug("answers " + text);
        HostBridge.post(text);
    }

    private void userAction(String action, String group, String callback, String info) {
        switch (action) {
            case "showAdmobI":
            case "showChartboostI":
            case "showFull":
                log(action + ": placeholder advertisement shown");
                break;
            case "buyGoods":
                purchase(group, info);
                break;
            case "showExit":
                log("showExit: the exit prompt would ask whether to quit");
                break;
            case "Rating":
                log("Rating: the rating page would open");
                break;
            case "More":
                log("More: the more-games page would open");
                break;
            case "GoogleSbLeader":
                log("GoogleSbLeader: score " + info + " submitted to the leaderboard");
                break;
            case "GoogleJia":
                log("GoogleJia: the leaderboard would open");
                break;
            case "showAdmobB":
            case "hideAdmobB":
            case "hideAdmobI":
            case "ShowStar":
                log(action + ": nothing to show here");
                break;
            default:
                if (action.startsWith("fb_")) {
                    social(action, group, callback);
                } else {
                    log("unknown action \"" + action + "\", ignored");
                }
        }
    }

    private void purchase(String group, String packText) {
        int pack;
        try {
            pack = Integer.parseInt(packText);
        } catch (NumberFormatException e) {
            log("buyGoods: \"" + packText + "\" is not a pack number, purchase refused");
            answer(group, "BuyCallBack", "{\"buyCallBack\":{\"resultCode\":0,\"sku\":-1}}");
            return;
        }
        log("buyGoods: pack " + pack + " bought (test store)");
        answer(group, "BuyCallBack", "{\"buyCallBack\":{\"resultCode\":1,\"sku\":" + pack + "}}");
    }

    private void social(String action, String group, String callback) {
        String user = "{\"callBack\":{\"mUserId\":\"" + TEST_USER_ID + "\",\"mUser\":\"" + TEST_USER_NAME
                + "\",\"path\":\"" + TEST_USER_PICTURE + "\"}}";
        switch (action) {
            case "fb_getState":
                answer(group, callback.isEmpty() ? "FbStatusCallBack" : callback,
                        "{\"callBack\":{\"mState\":" + (socialLoggedIn ? 1 : 0) + "}}");
                break;
            case "fb_login":
                socialLoggedIn = true;
                answer(group, callback.isEmpty() ? "FbLoginCallBack" : callback, "{}");
                answer(group, "FbUserCallBack", user);
                break;
            case "fb_logout":
                socialLoggedIn = false;
                answer(group, callback.isEmpty() ? "FbLogoutCallBack" : callback, "{}");
                break;
            case "fb_getMsgInfo":
                answer(group, callback.isEmpty() ? "FbMsgCallBack" : callback, "{\"list\":["
                        + "{\"uid\":\"200001\",\"uname\":\"Friend One\",\"action\":\"askLives\",\"heart\":\"1\",\"rid\":\"req-1\"},"
                        + "{\"uid\":\"200002\",\"uname\":\"Friend Two\",\"action\":\"sendHeart\",\"heart\":\"1\",\"rid\":\"req-2\"}]}");
                break;
            case "fb_askLives":
            case "fb_sendSheart":
            case "fb_inviteFb":
            case "fb_delMsg":
                log(action + ": done for the test user");
                if (!callback.isEmpty()) answer(group, callback, "{\"callBack\":{\"result\":1}}");
                break;
            default:
                log("unknown action \"" + action + "\", ignored");
        }
    }
}
