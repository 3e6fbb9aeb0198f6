import com.quorvex.bridge.HostBridge;
import com.quorvex.bridge.NativeGame;

import java.nio.file.Files;
import java.nio.file.Paths;

/**
 * Resident memory under the VM across game sessions: start, a short script, stop, many times in
 * one process, as an app opens and closes its game view, with the built-in test host answering.
 * After a warm-up the resident size is sampled (after a collection) every tenth of the cycles,
 * and the growth per cycle is the slope of a least-squares line through the samples. The
 * warm-up matters: over its first few thousand sessions the VM itself grows (compiled code, its
 * compilers' memory, heap pages touched for the first time), some 3 kB a session.
 * Arguments: the resources folder, the cycles measured (default 5000), the warm-up (default 1000).
 */
public final class CycleMemory {
    private static long residentBytes() throws Exception {
        for (String line : Files.readAllLines(Paths.get("/proc/self/status")))
            if (line.startsWith("VmRSS:")) return 1024 * Long.parseLong(line.replaceAll("[^0-9]", ""));
        throw new IllegalStateException("no VmRSS in /proc/self/status");
    }

    private static void cycle(String[] options) {
        NativeGame.start(options);
        NativeGame.run("start\nwait 0.5\ngoto map\nwait 0.5\ngoto level 3\nwait 0.5\nprint scene\n");
        NativeGame.stop();
    }

    public static void main(String[] args) throws Exception {
        final String[] options = {"--resources", args[0], "--seed", "3", "--now", "2030-1-1-12-0-0"};
        final int cycles = args.length > 1 ? Integer.parseInt(args[1]) : 5000;
        final int warmUp = args.length > 2 ? Integer.parseInt(args[2]) : 1000;
        final int samples = 10;
        final int step = Math.max(1, cycles / samples);
        HostBridge.setListener(null);   // the built-in test host answers, as an app's host would
        for (int i = 0; i < warmUp; ++i) cycle(options);
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        System.gc();
        long first = residentBytes(), last = first;
        for (int k = 0; k <= samples; ++k) {
            if (k > 0)
                for (int i = 0; i < step; ++i) cycle(options);
            System.gc();   // what is garbage is not growth: only what the sessions keep counts
            last = residentBytes();
            double x = k * (double) step;
            sx += x;
            sy += last;
            sxx += x * x;
            sxy += x * last;
        }
        final int n = samples + 1;
        final double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
        System.out.printf("cycle memory: %d cycles after %d to warm up, resident %.1f -> %.1f MB, %.0f bytes per cycle%n",
                samples * step, warmUp, first / 1e6, last / 1e6, slope);
    }
}
