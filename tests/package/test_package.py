"""The Debian package that `./dev package` writes into dist/, checked as a user
meets it: its name, control fields and file list, the installed files judged
by Debian's and freedesktop.org's own validators, and the installed program
run from an unpacked root under Xvfb. Also that `cmake --install` into another
prefix installs the same files (and nothing of the tests, tools and
benchmarks) and a program that starts.

Environment: PACKAGE_DIR (the dist/ folder), BUILD_DIR (a build with the tests
and benchmarks), REFERENCE_FRAMES (the decoded frames, for the e2e harness).
"""

import gzip
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from frames import FRAMES_PER_MODE, Frames
from user_view import UserView, moved_by
from viewer import Viewer
from x_server import XServer

SOURCE_DIR = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))


def run(*command, check=True):
    return subprocess.run(command, capture_output=True, text=True, timeout=120, check=check)


def identity():
    """Name, reverse-DNS id and version as the top-level CMakeLists.txt keeps them."""
    with open(os.path.join(SOURCE_DIR, "CMakeLists.txt")) as cmake:
        text = cmake.read()
    version = re.search(r"^project\(\S+ VERSION (\S+)", text, re.M).group(1)
    name = re.search(r"^set\(VIEWER_PROGRAM_NAME (\S+)\)", text, re.M).group(1)
    app_id = re.search(r"^set\(VIEWER_APP_ID (\S+)\)", text, re.M).group(1)
    return name, app_id, version


NAME, APP_ID, VERSION = identity()
DOC_DIR = f"usr/share/doc/{NAME}"
MULTIARCH = subprocess.run(["dpkg-architecture", "-qDEB_HOST_MULTIARCH"], capture_output=True,
                           text=True, check=True).stdout.strip()
# Every file the package installs, relative to /usr; directories aside.
FILES = {
    f"bin/{NAME}",
    f"share/man/man1/{NAME}.1.gz",
    f"share/applications/{APP_ID}.desktop",
    f"share/metainfo/{APP_ID}.metainfo.xml",
    f"share/doc/{NAME}/copyright",
    f"share/doc/{NAME}/changelog.gz",
}


def desktop_entry(path):
    """The keys of a desktop entry's [Desktop Entry] group."""
    keys = {}
    with open(path) as entry:
        for line in entry:
            key, equals, value = line.rstrip("\n").partition("=")
            if equals:
                keys[key] = value
    return keys


def files_below(root):
    return {os.path.relpath(os.path.join(folder, name), root)
            for folder, _, names in os.walk(root) for name in names}


class InstalledPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        package_dir = os.environ["PACKAGE_DIR"]
        cls.debs = sorted(name for name in os.listdir(package_dir) if name.endswith(".deb"))
        if len(cls.debs) != 1:
            raise AssertionError(f"one .deb in {package_dir}, found {cls.debs}")
        cls.deb = os.path.join(package_dir, cls.debs[0])
        cls.root = tempfile.mkdtemp(prefix="viewer-root-")
        run("dpkg-deb", "-x", cls.deb, cls.root)
        cls.program = os.path.join(cls.root, "usr/bin", NAME)
        cls.entry = desktop_entry(os.path.join(cls.root, "usr/share/applications",
                                               f"{APP_ID}.desktop"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root)

    def field(self, name):
        return run("dpkg-deb", "-f", self.deb, name).stdout.strip()

    def in_root(self, path):
        return os.path.join(self.root, path)

    def read_gzip(self, path):
        with gzip.open(self.in_root(path), "rt") as text:
            return text.read()

    # --- the package itself ----------------------------------------------

    def test_file_is_named_by_package_version_and_architecture(self):
        arch = run("dpkg", "--print-architecture").stdout.strip()
        self.assertEqual(self.debs, [f"{NAME}_{VERSION}_{arch}.deb"])

    def test_control_fields(self):
        self.assertEqual(self.field("Package"), NAME)
        self.assertEqual(self.field("Version"), VERSION)
        self.assertEqual(self.field("Section"), "education")
        self.assertEqual(self.field("Priority"), "optional")
        self.assertRegex(self.field("Maintainer"), r"^[^<>@]+ <[^<>@\s]+@[^<>@\s]+>$")
        synopsis, *extended = self.field("Description").splitlines()
        self.assertTrue(synopsis and not synopsis.startswith(NAME), synopsis)
        self.assertGreater(len(extended), 2, "an extended description")

    def test_depends_are_the_packages_of_the_libraries_the_program_links(self):
        """What dpkg-shlibdeps computed: every library the executable names
        (ELF NEEDED) and nothing else, each by the package that ships it. The
        program links its X11 and Wayland layers' libraries directly, SDL
        not at all."""
        dynamic = run("readelf", "-d", self.program).stdout
        needed = set(re.findall(r"\(NEEDED\)\s+Shared library: \[(.+)\]", dynamic))
        resolved = dict(re.findall(r"^\s*(\S+) => (\S+)", run("ldd", self.program).stdout, re.M))
        owners = {self.owner(resolved[library]) for library in needed}
        for library in ("libwayland-client.so.0", "libxkbcommon.so.0", "libdecor-0.so.0",
                        "libX11.so.6", "libturbojpeg.so.0"):
            self.assertIn(library, needed)
        self.assertEqual([library for library in needed if "SDL" in library], [])
        depends = {re.match(r"[\w.+-]+", alternative.strip()).group(0)
                   for alternative in self.field("Depends").split(",")}
        self.assertEqual(depends, owners)
        # Versioned by the symbols used; dpkg-shlibdeps leaves the version
        # out where every symbol used is as old as the library's first
        # packaged version (libx11-6: the viewer's Xlib calls are).
        relations = {}
        for relation in self.field("Depends").split(","):
            found = re.fullmatch(r"(\S+)( \(>= \S+\))?", relation.strip())
            self.assertIsNotNone(found, relation)
            relations[found.group(1)] = found.group(2)
        for versioned in ("libc6", "libturbojpeg0", "libstdc++6", "libwayland-client0"):
            self.assertTrue(relations.get(versioned), f"{versioned} versioned: {relations}")

    def test_recommends_the_decorations_plugin(self):
        """libdecor loads its plugin at run time to draw the title bar and
        borders where the compositor leaves them to the client (Weston); no
        library names it, so the package recommends it itself. Without it
        the window still shows, undecorated."""
        recommends = {re.match(r"[\w.+-]+", alternative.strip()).group(0)
                      for alternative in self.field("Recommends").split(",")}
        self.assertIn("libdecor-0-plugin-1-cairo", recommends)

    @staticmethod
    def owner(path):
        # With merged /usr a library is registered under one of its two names.
        for candidate in (path, os.path.realpath(path), re.sub(r"^/usr/", "/", path),
                          "/usr" + path):
            found = run("dpkg-query", "-S", candidate, check=False)
            if found.returncode == 0:
                return found.stdout.split(":")[0]
        raise AssertionError(f"no package owns {path}")

    def test_lists_exactly_the_installed_files_owned_by_root_with_plain_modes(self):
        listing = run("dpkg-deb", "-c", self.deb).stdout.splitlines()
        files = set()
        for line in listing:
            mode, owner, _size, _date, _time, path = line.split(None, 5)
            path = path.removeprefix("./")
            self.assertEqual(owner, "root/root", path)
            if mode.startswith("d"):
                self.assertEqual(mode, "drwxr-xr-x", path)
                continue
            files.add(path.removeprefix("usr/"))
            executable = path == f"usr/bin/{NAME}"
            self.assertEqual(mode, "-rwxr-xr-x" if executable else "-rw-r--r--", path)
        self.assertEqual(files, FILES)

    # --- the installed files, by their validators -------------------------

    def test_validators_report_nothing(self):
        man_page = self.in_root(f"usr/share/man/man1/{NAME}.1")
        with open(man_page, "w") as plain:
            plain.write(self.read_gzip(f"usr/share/man/man1/{NAME}.1.gz"))
        checks = [
            ("desktop-file-validate",
             ["desktop-file-validate", self.in_root(f"usr/share/applications/{APP_ID}.desktop")]),
            ("groff", ["groff", "-man", "-ww", "-z", man_page]),
        ]
        for name, command in checks:
            with self.subTest(name):
                done = run(*command, check=False)
                self.assertEqual((done.returncode, done.stdout, done.stderr), (0, "", ""))
        os.remove(man_page)

    def test_appstream_data_validates_without_warnings(self):
        done = run("appstreamcli", "validate", "--no-net",
                   self.in_root(f"usr/share/metainfo/{APP_ID}.metainfo.xml"), check=False)
        self.assertEqual(done.returncode, 0, done.stdout)
        # Pedantic notes may stay (the id's capital letter is ours to keep);
        # warnings and errors may not.
        self.assertNotRegex(done.stdout, r"(?m)^[WE]: ", done.stdout)

    def test_lintian_reports_no_errors_or_warnings(self):
        done = run("lintian", "--no-tag-display-limit", self.deb, check=False)
        tags = [line for line in done.stdout.splitlines() if re.match(r"[EW]: ", line)]
        self.assertEqual(tags, [], done.stdout)
        self.assertEqual(done.returncode, 0, done.stderr)

    # --- the files name one program, one id, one version ------------------

    def test_entry_man_page_appstream_and_changelog_agree_with_the_build(self):
        self.assertEqual(self.entry["Exec"], NAME)
        self.assertTrue(os.access(self.in_root(f"usr/bin/{self.entry['Exec']}"), os.X_OK))
        self.assertEqual(self.entry["Type"], "Application")
        self.assertEqual(self.entry["Terminal"], "false")
        self.assertIn("Education", self.entry["Categories"].split(";"))

        with open(self.in_root(f"usr/share/metainfo/{APP_ID}.metainfo.xml")) as xml:
            metainfo = xml.read()
        self.assertIn(f"<id>{APP_ID}</id>", metainfo)
        self.assertIn(f'<launchable type="desktop-id">{APP_ID}.desktop</launchable>', metainfo)
        self.assertIn(f"<binary>{NAME}</binary>", metainfo)
        self.assertRegex(metainfo, rf'<release version="{re.escape(VERSION)}" date="')

        title = self.read_gzip(f"usr/share/man/man1/{NAME}.1.gz")
        self.assertRegex(title, rf'(?m)^\.TH {re.escape(NAME.upper())} 1 \S+ "{NAME} '
                                rf'{re.escape(VERSION)}"')
        changelog = self.read_gzip(f"{DOC_DIR}/changelog.gz")
        self.assertTrue(changelog.startswith(f"{NAME} ({VERSION}) "), changelog)

    # --- the installed program --------------------------------------------

    def test_installed_program_shows_its_frames_and_can_be_held_at_frame_0(self):
        """Frame 0 is on the screen for a refresh or two only at the launch,
        too briefly to be caught reliably on a busy machine; so the animation
        is held with "*" and stepped to frame 0, each step judged by the
        frame it must show and the hold proved by the space bar."""
        server = XServer().__enter__()
        self.addCleanup(server.__exit__, None, None, None)
        user = UserView(self, server, Frames(), Viewer(server, executable=self.program))
        shown = user.hold()
        self.assertLess(shown, FRAMES_PER_MODE, "mode 0")
        # The shorter way round: "." steps forward, "/" back.
        key, by = ("period", 1) if shown >= FRAMES_PER_MODE // 2 else ("slash", -1)
        while shown != 0:
            shown = user.shows(moved_by(shown, by), allowed=(shown,),
                               action=lambda: user.key(key))
        self.assertEqual(user.held_at(0).index, 0)

    def test_window_class_is_the_entrys_startup_wm_class(self):
        """Docks match the window to the menu entry by this class."""
        with XServer() as server, Viewer(server, executable=self.program) as viewer:
            viewer.find_window()
            wm_class = re.findall(r'"([^"]*)"', viewer.property("WM_CLASS") or "")
        self.assertEqual(len(wm_class), 2, wm_class)
        self.assertEqual(wm_class[1], self.entry["StartupWMClass"])

    # --- the web page ------------------------------------------------------

    def test_web_page_is_one_file_with_the_licences_it_owes(self):
        """The page is all a user gets: it must carry the program's licence
        and the notices of the run-time parts built into it, and ask the
        browser for no file beside it (its tests in tests/web prove that no
        request follows the page)."""
        page_path = os.path.join(os.environ["PACKAGE_DIR"], f"{NAME}-{VERSION}.html")
        with open(page_path, encoding="utf-8") as page:
            text = page.read()
        self.assertLessEqual(len(text.encode()), 1_500_000, "the page's size")
        with open(os.path.join(os.path.dirname(__file__), "..", "..", "LICENSE")) as licence:
            holder = next(line for line in licence if line.startswith("Copyright"))
        for notice in (holder.strip(), "Emscripten Authors", "musl", "libc++"):
            self.assertTrue(notice in text, f"the page holds {notice!r}")
        # Nothing is loaded from beside the page: no script or style file,
        # no image or WebAssembly file named by a relative address.
        self.assertNotRegex(text, r'(?i)<script[^>]*\ssrc=|<link[^>]*rel="stylesheet"')
        self.assertNotRegex(text, r'(?i)\.wasm["\']')

    # --- cmake --install ---------------------------------------------------

    def test_cmake_install_into_a_prefix_gives_the_packages_files_and_a_program(self):
        with tempfile.TemporaryDirectory(prefix="viewer-prefix-") as prefix:
            run("cmake", "--install", os.environ["BUILD_DIR"], "--prefix", prefix)
            self.assertEqual(files_below(prefix), FILES)
            env = {k: v for k, v in os.environ.items()
                   if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
            done = subprocess.run([os.path.join(prefix, "bin", NAME)], env=env,
                                  capture_output=True, text=True, timeout=10)
            self.assertEqual(done.returncode, 1)
            self.assertRegex(done.stderr, rf"^{NAME}: cannot open a display: ")


if __name__ == "__main__":
    unittest.main()
