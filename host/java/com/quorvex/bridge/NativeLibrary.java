package com.quorvex.bridge;

import java.io.File;
import java.net.URISyntaxException;

/**
 * Loads libreef.so once for the bridge's classes. A host that loads the library itself
 * (System.load) needs none of this; otherwise the library is found at the path in the system
 * property "reef.library", beside the jar holding these classes, or on java.library.path. An
 * empty "reef.library" loads nothing: the process that made the VM holds the natives itself and
 * registers them.
 */
final class NativeLibrary {
    private static boolean attempted;

    private NativeLibrary() {}

    static synchronized void load() {
        // Also stops the nested call that JNI_OnLoad's class lookups make while the library loads.
        if (attempted) return;
        attempted = true;
        try {
            String path = System.getProperty("reef.library");
            if (path != null && path.isEmpty()) return;
            if (path == null) path = besideJar();
            if (path != null) {
                System.load(new File(path).getAbsolutePath());
            } else {
                System.loadLibrary("reef");
            }
        } catch (UnsatisfiedLinkError e) {
            // Loaded by the host under another name, or missing: the first native call tells.
            System.err.println("reef: libreef.so not loaded here (" + e.getMessage() + ")");
        }
    }

    private static String besideJar() {
        try {
            File jar = new File(NativeLibrary.class.getProtectionDomain().getCodeSource().getLocation().toURI());
            File library = new File(jar.getParentFile(), "libreef.so");
            return library.isFile() ? library.getPath() : null;
        } catch (URISyntaxException | SecurityException | NullPointerException e) {
            return null;
        }
    }
}
