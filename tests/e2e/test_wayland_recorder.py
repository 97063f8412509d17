"""The Wayland recorder on a hand-built client stream: only the window's own
surface is recorded, with the pixels its buffer held when the commit came,
whichever surfaces, pools and reused ids are around it; and the proxy passes
bytes and descriptors on unchanged, both ways."""

import os
import socket
import struct
import tempfile
import unittest

from wayland_recorder import ARGB8888, XRGB8888, RequestReader, WaylandRecorder

WIDTH, HEIGHT = 3, 2
STRIDE_A = 16  # one pixel of padding per row
STRIDE_B = 12
LIVENESS = 10  # seconds; only a bound for a hung proxy, never a measure


def request(sender, opcode, *words, fd=None):
    """One request as (bytes, descriptors): header, then 32-bit words or
    strings (bytes) already padded."""
    body = b"".join(w if isinstance(w, bytes) else struct.pack("<I", w) for w in words)
    return struct.pack("<II", sender, (8 + len(body)) << 16 | opcode) + body, \
        [] if fd is None else [fd]


def string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def rgb(k):
    """Picture k's pixels as RGB bytes, row by row."""
    return bytes(c for y in range(HEIGHT) for x in range(WIDTH)
                 for c in (40 * k + 10 * x + 5, 60 * y + 20 + k, 230 - 50 * k))


def shm_bytes(k, stride):
    """Picture k as a buffer in memory: B, G, R, X per pixel, rows `stride`
    bytes apart, padding that is no colour of the picture."""
    pixels = rgb(k)
    rows = []
    for y in range(HEIGHT):
        row = b"".join(bytes((pixels[i + 2], pixels[i + 1], pixels[i], 0xFF))
                       for i in range(3 * WIDTH * y, 3 * WIDTH * (y + 1), 3))
        rows.append(row + b"\xEE" * (stride - len(row)))
    return b"".join(rows)


def memfd(content):
    fd = os.memfd_create("recorder-test")
    os.write(fd, content)
    return fd


# Ids of the client's objects in the stream below.
REGISTRY, COMPOSITOR, SHM, WM_BASE, SEAT = 2, 3, 4, 5, 6
POOL_A, BUFFER_0, BUFFER_1, POOL_B, BUFFER_3 = 7, 8, 9, 10, 11
ARROW, WINDOW, POINTER, XDG_WINDOW, CALLBACK, POPUP, XDG_POPUP = 12, 13, 14, 15, 16, 17, 18


def client_stream(pool_a, pool_b):
    """A client's requests, each with the descriptors it carries: pictures 0
    and 1 in pool A, picture 3 in pool B; the pointer's arrow, the window and
    a popup; ids of a destroyed pool, buffer and surfaces made anew. The window's
    commits of a new buffer show pictures 0, 2 and 3 in that order."""
    return [
        request(1, 1, REGISTRY),  # wl_display.get_registry
        request(REGISTRY, 0, 1, string("wl_compositor"), 4, COMPOSITOR),
        request(REGISTRY, 0, 2, string("wl_shm"), 1, SHM),
        request(REGISTRY, 0, 3, string("xdg_wm_base"), 2, WM_BASE),
        request(REGISTRY, 0, 4, string("wl_seat"), 5, SEAT),
        request(SHM, 0, POOL_A, 2 * HEIGHT * STRIDE_A, fd=pool_a),  # create_pool
        request(POOL_A, 0, BUFFER_0, 0, WIDTH, HEIGHT, STRIDE_A, XRGB8888),  # create_buffer
        request(POOL_A, 0, BUFFER_1, HEIGHT * STRIDE_A, WIDTH, HEIGHT, STRIDE_A, XRGB8888),
        request(SHM, 0, POOL_B, HEIGHT * STRIDE_B, fd=pool_b),
        request(POOL_B, 0, BUFFER_3, 0, WIDTH, HEIGHT, STRIDE_B, ARGB8888),
        request(POOL_B, 1),  # wl_shm_pool.destroy: the buffer keeps the memory
        request(COMPOSITOR, 1, POOL_B),  # create_region, on the destroyed pool's id
        request(POOL_B, 0),  # wl_region.destroy, no pool's create_buffer
        request(COMPOSITOR, 0, ARROW),  # create_surface
        request(COMPOSITOR, 0, WINDOW),
        request(SEAT, 0, POINTER),  # wl_seat.get_pointer: not followed
        request(POINTER, 0, 1, ARROW, 0, 0),  # wl_pointer.set_cursor
        request(ARROW, 1, BUFFER_1, 0, 0),  # attach
        request(ARROW, 6),  # commit, before any surface is a window
        request(WM_BASE, 2, XDG_WINDOW, WINDOW),  # get_xdg_surface: the main surface
        request(WINDOW, 6),  # the first commit, without a buffer
        request(WINDOW, 1, BUFFER_0, 0, 0),
        request(WINDOW, 9, 0, 0, WIDTH, HEIGHT),  # damage_buffer
        request(WINDOW, 3, CALLBACK),  # frame
        request(WINDOW, 6),  # picture 0
        request(WINDOW, 6),  # the same buffer still: no new picture
        request(ARROW, 1, BUFFER_3, 0, 0),
        request(ARROW, 6),
        request(BUFFER_0, 0),  # wl_buffer.destroy, then the id anew, on picture 2
        request(POOL_A, 2, 3 * HEIGHT * STRIDE_A),  # resize
        request(POOL_A, 0, BUFFER_0, 2 * HEIGHT * STRIDE_A, WIDTH, HEIGHT, STRIDE_A, XRGB8888),
        request(WINDOW, 1, BUFFER_0, 0, 0),
        request(WINDOW, 6),  # picture 2
        request(WINDOW, 1, BUFFER_3, 0, 0),
        request(WINDOW, 6),  # picture 3, from the second descriptor
        request(COMPOSITOR, 0, POPUP),  # a later xdg_surface is not the window
        request(WM_BASE, 2, XDG_POPUP, POPUP),
        request(POPUP, 1, BUFFER_1, 0, 0),
        request(POPUP, 6),
        request(ARROW, 0),  # wl_surface.destroy, then the id anew as a plain surface
        request(COMPOSITOR, 0, ARROW),
        request(ARROW, 1, BUFFER_1, 0, 0),
        request(ARROW, 6),
        request(WINDOW, 1, 0, 0, 0),  # no buffer: the window hidden
        request(WINDOW, 6),
        request(WINDOW, 0),  # the window destroyed, its id anew as a positioner
        request(WM_BASE, 1, WINDOW),  # create_positioner
        request(WINDOW, 1, BUFFER_1, HEIGHT),  # xdg_positioner.set_size, no attach
        request(WINDOW, 6, 0, 0),  # set_offset, no commit
    ]


def chunks(stream, size):
    """The stream's bytes cut every `size` bytes, each descriptor with the
    chunk that holds the first byte of its request (as a client sends them)."""
    data, fd_at = b"", []
    for message, fds in stream:
        fd_at += [(len(data), fd) for fd in fds]
        data += message
    return [(data[at:at + size], [fd for where, fd in fd_at if at <= where < at + size])
            for at in range(0, len(data), size)]


class PoolFiles(unittest.TestCase):
    """Pool A holds pictures 0 and 1 and, once grown, 2; pool B picture 3."""

    def setUp(self):
        self.pool_a = memfd(shm_bytes(0, STRIDE_A) + shm_bytes(1, STRIDE_A))
        self.pool_b = memfd(shm_bytes(3, STRIDE_B))
        self.addCleanup(os.close, self.pool_a)
        self.addCleanup(os.close, self.pool_b)

    def grow_pool_a(self):
        os.pwrite(self.pool_a, shm_bytes(2, STRIDE_A), 2 * HEIGHT * STRIDE_A)

    def stream(self):
        """The client's stream with copies of the pool files, as the reader
        receives them (it closes its own)."""
        return client_stream(os.dup(self.pool_a), os.dup(self.pool_b))

    def assert_pictures(self, recorded, expected):
        self.assertEqual([c.number for c in recorded], list(range(len(expected))))
        self.assertEqual([c.size for c in recorded], [(WIDTH, HEIGHT)] * len(expected))
        for commit, k in zip(recorded, expected):
            self.assertEqual(commit.picture.mode, "RGB")
            self.assertEqual(commit.picture.tobytes(), rgb(k), f"commit {commit.number}")


class RequestReaderTest(PoolFiles):
    def read(self, pieces, pictures=10):
        reader = RequestReader(pictures)
        self.addCleanup(reader.close)
        self.grow_pool_a()
        for data, fds in pieces:
            reader.feed(data, fds)
        self.assertIsNone(reader.broken)
        return reader

    def test_only_the_windows_commits_of_new_buffers_are_recorded(self):
        reader = self.read(self.stream())
        self.assert_pictures(reader.recorded, [0, 2, 3])
        self.assertEqual([c.format for c in reader.recorded], [XRGB8888, XRGB8888, ARGB8888])
        self.assertEqual(reader.commits, 3)

    def test_requests_cut_anywhere_are_read_the_same(self):
        for size in (1, 5, 64, 4096):  # the last: both descriptors at once
            with self.subTest(size=size):
                reader = self.read(chunks(self.stream(), size))
                self.assert_pictures(reader.recorded, [0, 2, 3])

    def test_past_the_first_pictures_commits_are_only_counted(self):
        reader = self.read(self.stream(), pictures=2)
        self.assert_pictures(reader.recorded, [0, 2])
        self.assertEqual(reader.commits, 3)

    def test_the_pixels_are_those_of_the_moment_of_the_commit(self):
        reader = RequestReader(10)
        self.addCleanup(reader.close)
        stream = self.stream()
        commit = stream.index(request(WINDOW, 6), stream.index(request(WINDOW, 1, BUFFER_0, 0, 0)))
        # Buffer 0 holds picture 1 until just before the window's commit of
        # it, and again right after (as once the compositor released it).
        os.pwrite(self.pool_a, shm_bytes(1, STRIDE_A), 0)
        for data, fds in stream[:commit]:
            reader.feed(data, fds)
        os.pwrite(self.pool_a, shm_bytes(0, STRIDE_A), 0)
        reader.feed(*stream[commit])
        os.pwrite(self.pool_a, shm_bytes(1, STRIDE_A), 0)
        self.grow_pool_a()
        for data, fds in stream[commit + 1:]:
            reader.feed(data, fds)
        self.assert_pictures(reader.recorded, [0, 2, 3])

    def test_a_request_shorter_than_its_header_stops_the_reading(self):
        reader = RequestReader(10)
        reader.feed(struct.pack("<II", 1, 4 << 16 | 1))
        self.assertIsNotNone(reader.broken)


class ProxyTest(PoolFiles):
    """The recorder between a client and a stand-in compositor listening on
    a socket in the same runtime directory."""

    def setUp(self):
        super().setUp()
        self.runtime_dir = tempfile.mkdtemp(prefix="recorder-test-")
        self.addCleanup(os.rmdir, self.runtime_dir)
        self.compositor = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.compositor.bind(os.path.join(self.runtime_dir, "wayland-test"))
        self.compositor.listen()
        self.compositor.settimeout(LIVENESS)
        self.addCleanup(os.unlink, os.path.join(self.runtime_dir, "wayland-test"))
        self.addCleanup(self.compositor.close)

    def receive_all(self, sock, length):
        """`length` bytes and every descriptor that came with them."""
        data, fds = b"", []
        while len(data) < length:
            part, part_fds, _, _ = socket.recv_fds(sock, length - len(data), 16)
            self.assertTrue(part, "the connection ended early")
            data += part
            fds += part_fds
        return data, fds

    def assert_same_file(self, fd, other):
        self.assertEqual(os.fstat(fd)[:2], os.fstat(other)[:2])  # inode, device

    def test_bytes_and_descriptors_pass_unchanged_and_the_window_is_recorded(self):
        self.grow_pool_a()
        with WaylandRecorder(self.runtime_dir, "wayland-test", pictures=10) as recorder:
            client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            client.settimeout(LIVENESS)
            client.connect(os.path.join(self.runtime_dir, recorder.display))
            server, _ = self.compositor.accept()
            server.settimeout(LIVENESS)
            stream = client_stream(self.pool_a, self.pool_b)
            for data, fds in stream:
                socket.send_fds(client, [data], fds) if fds else client.sendall(data)
            sent = b"".join(data for data, _ in stream)
            got, got_fds = self.receive_all(server, len(sent))
            self.assertEqual(got, sent)
            self.assertEqual(len(got_fds), 2)
            self.assert_same_file(got_fds[0], self.pool_a)
            self.assert_same_file(got_fds[1], self.pool_b)
            for fd in got_fds:
                os.close(fd)
            # An event with a descriptor (as a keymap comes), the other way.
            event = struct.pack("<III", 30, 12 << 16 | 0, 7)
            socket.send_fds(server, [event], [self.pool_b])
            back, back_fds = self.receive_all(client, len(event))
            self.assertEqual(back, event)
            self.assertEqual(len(back_fds), 1)
            self.assert_same_file(back_fds[0], self.pool_b)
            os.close(back_fds[0])
            # The client's end reaches the compositor.
            client.close()
            self.assertEqual(server.recv(1), b"")
            server.close()
            recorded = recorder.first_commits(3)
            self.assert_pictures(recorded, [0, 2, 3])
            self.assertEqual(len(recorder.readers), 1)
        self.assertFalse(os.path.exists(os.path.join(self.runtime_dir, recorder.display)))


if __name__ == "__main__":
    unittest.main()
