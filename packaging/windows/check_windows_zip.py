"""The portable Windows zip as a Windows user unpacks it: every text in it
with Windows line endings and the same text as its source, no placeholder
left in the README, and the program's version resource naming the licence's
copyright holder, as Explorer's properties show it.

    check_windows_zip.py ZIP LICENSE NOTICE...

ZIP is checked against LICENSE (its LICENSE.txt) and each NOTICE (the files
under licences/, by their order in the zip's build: mingw-w64, GCC's run
time, the GPL).
"""
import re
import sys
import unittest
import zipfile

ZIP, LICENSE, *NOTICES = sys.argv[1:] if __name__ == "__main__" else [None, None]
LICENCE_ENTRIES = ["licences/mingw-w64.txt", "licences/gcc-runtime.txt", "licences/GPL-3.txt"]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def as_crlf(text):
    return re.sub(rb"\r?\n", b"\r\n", text)


class WindowsZipTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with zipfile.ZipFile(ZIP) as z:
            top = z.namelist()[0].split("/")[0]
            cls.entries = {
                name[len(top) + 1:]: z.read(name) for name in z.namelist() if not name.endswith("/")
            }

    def test_every_text_has_windows_line_endings(self):
        texts = [name for name in self.entries if name.endswith(".txt")]
        self.assertEqual(sorted(texts), sorted(["README.txt", "LICENSE.txt"] + LICENCE_ENTRIES))
        for name in texts:
            with self.subTest(name):
                text = self.entries[name]
                self.assertGreater(text.count(b"\n"), 1)
                self.assertEqual(text.count(b"\n"), text.count(b"\r\n"), "a bare LF")
                self.assertEqual(text.count(b"\r"), text.count(b"\r\n"), "a bare CR")

    def test_the_licences_are_their_sources_whole(self):
        cases = [("LICENSE.txt", LICENSE)] + list(zip(LICENCE_ENTRIES, NOTICES))
        self.assertEqual(len(cases), 4)
        for name, source in cases:
            with self.subTest(name):
                self.assertEqual(self.entries[name], as_crlf(read(source)))

    def test_the_readme_is_filled_in(self):
        readme = self.entries["README.txt"].decode("utf-8")
        self.assertNotRegex(readme, r"@[A-Z_]+@")
        self.assertIn("bimodulift-viewer.exe", readme)

    def test_the_version_resource_names_the_copyright_holder(self):
        holder = next(
            line.strip() for line in read(LICENSE).decode().splitlines() if line.startswith("Copyright")
        )
        program = self.entries["bimodulift-viewer.exe"]
        # A version resource's strings are UTF-16: the key, its padding, then
        # the value that Explorer shows.
        key = "LegalCopyright".encode("utf-16-le")
        at = program.find(key)
        self.assertGreaterEqual(at, 0, "no LegalCopyright in the version resource")
        value = program[at + len(key):at + len(key) + 400].decode("utf-16-le", "replace")
        self.assertIn(holder, value)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
