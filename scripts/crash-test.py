#!/usr/bin/env python3
"""Kills Quillan at random moments and measures what survives.

Starts the real program under Xvfb on generated pages (one text file per page, saved
without asking at a page turn), types known text with xdotool at a transcriber's speed and
kills the program with SIGKILL at a random moment: while typing, right after a save
(Ctrl+S), during a page turn, around an autosave, or right after the start. Each next start
accepts the offered recovery (Restore), saves, and compares every page's text file with
what was typed. Prints, for the rounds run: damaged text files, vanished text files, texts
that differ other than by a lost tail, and the characters lost per round (maximum and
median, also in seconds of typing).

    scripts/crash-test.py --build build --rounds 200 [--seed N] [--keep DIR]

Exit status: 0 when nothing was damaged, vanished or changed and no round lost more than a
second of typing (--max-lost-seconds); 1 otherwise; 77 when Xvfb or xdotool is missing (CTest counts it skipped).
"""

import argparse
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse

TITLE = "Quillan 2.6.0 BETA"
RECOVERY_TITLE = "Recover unsaved text"

# Words of a register entry; typed with single spaces and an Enter now and then.
WORDS = ("the third day of march was baptised johanna daughter of willem brouwer weaver "
         "and of grietje his wife witnesses jan de vries and aaltje smit buried the same "
         "year in the churchyard of saint aldhelm by the curate").split()


def log(*args):
    print(*args, flush=True)


class Display:
    """A private Xvfb server."""

    def __init__(self):
        self.number = None
        self.proc = None

    def start(self):
        for number in range(140, 240):
            if os.path.exists(f"/tmp/.X{number}-lock"):
                continue
            # -noreset: an X server resets when its last client goes, and a program killed
            # is often the last; a start during that reset cannot connect and aborts.
            proc = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1400x900x24",
                                     "-nolisten", "tcp", "-noreset"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(50):
                time.sleep(0.1)
                if proc.poll() is not None:
                    break
                if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                    self.number, self.proc = number, proc
                    return f":{number}"
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        raise RuntimeError("no Xvfb display could be started")

    def stop(self):
        if self.proc:
            self.proc.kill()
            self.proc.wait()


class Harness:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.build = os.path.abspath(args.build)
        self.program = os.path.join(self.build, "bin", "quillan")
        self.rtf_text = os.path.join(self.build, "tests", "rtf_text")
        self.generator = os.path.join(self.build, "bin", "quillan-image")
        self.pages_dir = os.path.join(work, "pages")
        self.config = os.path.join(work, "config")
        self.ini = os.path.join(self.config, "Quillan.ini")
        self.recovery = os.path.join(self.config, "recovery")
        self.rng = random.Random(args.seed)
        self.delay = args.delay / 1000.0
        self.env = dict(os.environ)
        self.proc = None
        self.pages = []
        self.expected = {}     # text file -> the text it must hold
        self.existed = set()   # text files written at least once
        self.start_times = []
        # Results
        self.damaged = []
        self.vanished = []
        self.mismatched = []
        self.losses = []       # (scenario, characters lost) per measured round
        self.recovery_reports = 0
        self.scenarios = {}

    # ---- set-up -----------------------------------------------------------------------

    def setup(self):
        os.makedirs(self.pages_dir)
        os.makedirs(self.config)
        home = os.path.join(self.work, "home")
        os.makedirs(os.path.join(home, ".config"))
        subprocess.run([self.generator, "generate", self.pages_dir, "--count", "2",
                        "--seed", "7"], check=True, stdout=subprocess.DEVNULL)
        images = sorted(f for f in os.listdir(self.pages_dir)
                        if f.lower().endswith((".png", ".pgm", ".jpg", ".tif", ".tiff")))
        if len(images) < 2:
            raise RuntimeError(f"the page generator made no pages in {self.pages_dir}")
        self.pages = [os.path.join(self.pages_dir, f) for f in images]
        self.texts = [os.path.splitext(p)[0] + ".rtf" for p in self.pages]
        for text in self.texts:
            self.expected[text] = ""
        with open(self.ini, "w") as ini:
            ini.write("[TMainForm]\n"
                      "EachPhotoApart=1\nSaveDontAsk=1\nLoadFilesOnStartup=1\n"
                      f"LastPictFile={self.pages[0]}\nLastEditFile={self.texts[0]}\n"
                      "CurrentImagePage=1\nAutoSave=1\nAutoSaveInterval=1\n"
                      "AutomaticUpdateCheck=0\nMakeBackup=0\n")
        self.env.update({"DISPLAY": self.display, "QT_QPA_PLATFORM": "xcb", "HOME": home,
                         "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                         "XDG_RUNTIME_DIR": os.path.join(home, "runtime")})
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)
        self.env.pop("QT_QPA_PLATFORM_PLUGIN_PATH", None)

    # ---- X helpers --------------------------------------------------------------------

    def xdotool(self, *args, check=False):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True,
                                text=True)
        if check and result.returncode != 0:
            raise RuntimeError(f"xdotool {' '.join(args)}: {result.stderr.strip()}")
        return result.stdout.strip()

    def windows(self):
        """The program's visible windows: id -> title."""
        if not self.proc:
            return {}
        ids = self.xdotool("search", "--onlyvisible", "--pid", str(self.proc.pid)).split()
        return {w: self.xdotool("getwindowname", w) for w in ids}

    def wait_window(self, predicate, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                self.output.flush()
                with open(self.output.name, "rb") as said:
                    tail = said.read().decode("utf-8", "replace").strip().splitlines()[-15:]
                raise RuntimeError(f"Quillan ended by itself (status {self.proc.returncode})"
                                   + "".join("\n  " + line for line in tail))
            for w, title in self.windows().items():
                if predicate(title):
                    return w, title
            time.sleep(0.05)
        return None, None

    def focus(self, window):
        self.xdotool("windowfocus", "--sync", window)

    def main_window(self):
        w, title = self.wait_window(lambda t: t.startswith(TITLE), 5)
        if not w:
            raise RuntimeError("the main window is gone")
        return w, title

    def edit_file(self):
        """The text file the editor holds, from the caption."""
        _, title = self.main_window()
        name = title[len(TITLE) + 3:]
        if name.endswith(" (Modified)"):
            name = name[:-len(" (Modified)")]
        return name

    # ---- the program ------------------------------------------------------------------

    def launch(self):
        # What the program says goes to a file, so that a start that fails can be told.
        self.output = open(os.path.join(self.work, "program-output.txt"), "wb")
        self.proc = subprocess.Popen([self.program, f"-i{self.ini}"], env=self.env,
                                     stdout=self.output, stderr=subprocess.STDOUT)
        self.launched = time.monotonic()

    def kill(self):
        if self.proc and self.proc.poll() is None:
            os.kill(self.proc.pid, signal.SIGKILL)
        if self.proc:
            self.proc.wait()
        self.proc = None

    def recovery_files(self):
        if not os.path.isdir(self.recovery):
            return set()
        return {f for f in os.listdir(self.recovery) if f.endswith(".qrec")}

    def come_up(self):
        """Starts the program, answers its recovery offers and returns the main window."""
        pending = self.recovery_files()
        self.launch()
        main, _ = self.wait_window(lambda t: t.startswith(TITLE), 60)
        if not main:
            raise RuntimeError("the main window did not appear")
        self.window_seen = time.monotonic()
        self.start_times.append(self.window_seen - self.launched)
        # Every file the last run left is restored, found superseded or set aside by this
        # start; until then offers may still come.
        quiet_until = time.monotonic() + 0.5
        deadline = time.monotonic() + 60
        while time.monotonic() < quiet_until or (pending & self.recovery_files()
                                                 and time.monotonic() < deadline):
            answered = False
            for w, title in self.windows().items():
                if title == RECOVERY_TITLE:
                    self.focus(w)
                    self.xdotool("key", "Return")
                    answered = True
                elif title == "Damaged recovery file":
                    self.recovery_reports += 1
                    self.focus(w)
                    self.xdotool("key", "Return")
                    answered = True
                elif title == "Save file?":
                    self.focus(w)
                    self.xdotool("key", "alt+y")
                    answered = True
            if answered:
                quiet_until = time.monotonic() + 1.0
                time.sleep(0.3)
            time.sleep(0.05)
        main, _ = self.main_window()
        self.focus(main)
        # The caret comes back where the settings file last saw it; the typing goes on at
        # the end of the text.
        self.xdotool("key", "ctrl+End")
        return main

    # ---- measuring --------------------------------------------------------------------

    def read_texts(self):
        out = subprocess.run([self.rtf_text, *self.texts], capture_output=True, text=True,
                             check=True).stdout.split("\n")
        result, i = {}, 0
        for text in self.texts:
            status = out[i]
            i += 1
            if status.startswith("ok"):
                result[text] = ("ok", urllib.parse.unquote(out[i]))
                i += 1
            else:
                result[text] = (status.split(" ")[0], status)
        return result

    def save_and_measure(self, main, scenario):
        """Saves the editor's text and compares every page's file with what was typed."""
        self.focus(main)
        self.xdotool("key", "ctrl+s")
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            _, title = self.main_window()
            if not title.endswith("(Modified)"):
                break
            time.sleep(0.05)
        lost_here = 0
        for text, (status, value) in self.read_texts().items():
            expected = self.expected[text]
            if status == "missing":
                if text in self.existed:
                    self.vanished.append(text)
                    log(f"  VANISHED {text}")
                actual = ""
            elif status != "ok":
                self.damaged.append(text)
                log(f"  DAMAGED {text}: {value}")
                continue
            else:
                actual = value
                self.existed.add(text)
            if expected.startswith(actual):
                lost_here += len(expected) - len(actual)
            else:
                self.mismatched.append(text)
                log(f"  DIFFERS {text}:\n    expected {expected!r}\n    found    {actual!r}")
            # Go on from what is really there.
            self.expected[text] = actual
        if scenario:
            self.losses.append((scenario, lost_here))
        return lost_here

    # ---- typing -----------------------------------------------------------------------

    def next_chars(self, count):
        chars = []
        while len(chars) < count:
            word = self.rng.choice(WORDS)
            chars.extend(word)
            chars.append("\n" if self.rng.random() < 0.15 else " ")
        return chars[:count]

    def type_chars(self, chars, stop_after=None):
        """Types at a transcriber's speed; stops after stop_after characters (the kill
        comes within the pause that follows). Returns the characters sent."""
        text_file = self.edit_file()
        sent = 0
        for c in chars:
            if c == "\n":
                self.xdotool("key", "Return")
            else:
                self.xdotool("type", "--delay", "0", "--", c)
            sent += 1
            self.expected[text_file] += c
            if stop_after is not None and sent >= stop_after:
                break
            time.sleep(self.delay * self.rng.uniform(0.6, 1.4))
        return sent

    # ---- one round --------------------------------------------------------------------

    def choose(self):
        weights = {"typing": 50, "save": 15, "page turn": 20, "start": 10}
        if self.args.autosave:
            weights["autosave"] = 5
        names = list(weights)
        return self.rng.choices(names, [weights[n] for n in names])[0]

    def round(self):
        """Acts on the running program and kills it at a random moment."""
        scenario = self.choose()
        self.scenarios[scenario] = self.scenarios.get(scenario, 0) + 1
        if scenario == "typing":
            count = self.rng.randint(3, 40)
            self.type_chars(self.next_chars(count), stop_after=self.rng.randint(1, count))
            time.sleep(self.rng.uniform(0, self.delay))
        elif scenario == "save":
            self.type_chars(self.next_chars(self.rng.randint(3, 25)))
            self.xdotool("key", "ctrl+s")
            time.sleep(self.rng.uniform(0, 0.08))
        elif scenario == "page turn":
            self.type_chars(self.next_chars(self.rng.randint(3, 25)))
            shown = self.edit_file()
            index = self.texts.index(shown) if shown in self.texts else 0
            self.xdotool("key", "F6" if index + 1 < len(self.texts) else "F5")
            time.sleep(self.rng.uniform(0, 0.25))
        elif scenario == "autosave":
            # The autosave timer ticks a minute after the window was made.
            due = self.window_seen + 60 + self.rng.uniform(-1.0, 0.5)
            while time.monotonic() < due - 2:
                self.type_chars(self.next_chars(1))
                time.sleep(1.5)
            time.sleep(max(0, due - time.monotonic()))
        elif scenario == "start":
            # Typed text left behind, then killed again while starting: before the window
            # is up, or while the recovered text is being restored.
            self.type_chars(self.next_chars(self.rng.randint(3, 25)))
            self.kill()
            self.launch()
            if self.rng.random() < 0.5:
                typical = statistics.median(self.start_times)
                time.sleep(self.rng.uniform(0, typical * 1.2))
            else:
                w, _ = self.wait_window(lambda t: t == RECOVERY_TITLE, 30)
                if w:
                    self.focus(w)
                    self.xdotool("key", "Return")
                time.sleep(self.rng.uniform(0, 0.3))
        self.kill()
        return scenario

    def run(self):
        log(f"crash test: {self.args.rounds} rounds, seed {self.args.seed}, "
            f"{1000 * self.delay:.0f} ms per character, in {self.work}")
        self.save_and_measure(self.come_up(), None)
        for number in range(1, self.args.rounds + 1):
            scenario = self.round()
            # The next start measures what the kill left.
            lost = self.save_and_measure(self.come_up(), scenario)
            log(f"round {number:3d}: {scenario:9s} lost {lost} characters")
        self.kill()
        return self.report()

    def report(self):
        typed_rounds = [lost for _, lost in self.losses]
        all_losses = [lost for _, lost in self.losses]
        max_lost = max(all_losses) if all_losses else 0
        median_lost = statistics.median(all_losses) if all_losses else 0
        per_second = 1.0 / self.delay
        log("")
        log(f"rounds: {len(self.losses)} ("
            + ", ".join(f"{n} {s}" for s, n in sorted(self.scenarios.items())) + ")")
        log(f"damaged text files: {len(self.damaged)}")
        log(f"vanished text files: {len(self.vanished)}")
        log(f"texts that differ other than by a lost tail: {len(self.mismatched)}")
        log(f"damaged recovery files reported: {self.recovery_reports}")
        log(f"characters lost per round: max {max_lost}, median {median_lost} "
            f"(max {max_lost / per_second:.2f} s of typing at {per_second:.1f} characters/s)")
        if typed_rounds:
            log(f"rounds that typed: {len(typed_rounds)}, lost nothing: "
                f"{sum(1 for x in typed_rounds if x == 0)}, mean lost "
                f"{statistics.mean(typed_rounds):.2f}")
        ok = (not self.damaged and not self.vanished and not self.mismatched
              and self.recovery_reports == 0
              and max_lost <= per_second * self.args.max_lost_seconds)
        log("RESULT: " + ("pass" if ok else "FAIL"))
        return 0 if ok else 1


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="the build folder")
    parser.add_argument("--rounds", type=int, default=20)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--delay", type=float, default=150,
                        help="milliseconds between characters (default 150: 400 a minute)")
    parser.add_argument("--autosave", action="store_true",
                        help="also kill around the autosave, a minute after a start")
    parser.add_argument("--max-lost-seconds", type=float, default=1.0,
                        help="the most typing a round may lose (default 1 second)")
    parser.add_argument("--keep", help="work in this folder and keep it")
    args = parser.parse_args()
    if args.seed is None:
        args.seed = random.randrange(1 << 30)
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print(f"{tool} is not installed: skipped (scripts/install-deps.sh installs it)")
            return 77

    work = args.keep or tempfile.mkdtemp(prefix="quillan-crash-")
    if args.keep:
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
    display = Display()
    harness = None
    keep = bool(args.keep)
    try:
        harness = Harness(args, work)
        harness.display = display.start()
        harness.setup()
        return harness.run()
    except BaseException:
        # The folder holds what tells why: the program's output, a crash report, the files.
        keep = True
        print(f"the work folder is kept: {work}", file=sys.stderr)
        raise
    finally:
        if harness:
            harness.kill()
        display.stop()
        if not keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
