"""Records what a Wayland client shows, from the compositor's side of its
connection.

WaylandRecorder  a proxy with a socket of its own beside a compositor's: for
          each client that connects to it, it connects to the compositor and
          passes every byte and file descriptor on, both ways, unchanged, as
          it received them. On the way it reads the client's requests
          (RequestReader) and keeps, for the client's main surface, each
          commit of a newly attached buffer with the buffer's pixels.
RequestReader  follows one client's request stream just far enough for that:
          the registry, the surfaces, the shared-memory pools and buffers, and
          which surface became the first xdg_surface (libdecor's decorations
          are subsurfaces and the pointer's arrow is a plain surface, so the
          first is the window's own).

The pixels are read when the commit request arrives, before it is passed on:
a client does not touch a committed buffer until the compositor releases it,
and the compositor cannot release it before it has seen the commit, so they
are the pixels the client showed with that commit.
"""

import array
import collections
import mmap
import os
import selectors
import socket
import struct
import threading
from dataclasses import dataclass

from PIL import Image

DISPLAY_ID = 1
# Request opcodes, as numbered in wayland.xml and xdg-shell.xml.
GET_REGISTRY = 1                                      # wl_display
BIND = 0                                              # wl_registry
CREATE_SURFACE = 0                                    # wl_compositor
CREATE_POOL = 0                                       # wl_shm
CREATE_BUFFER, DESTROY_POOL, RESIZE_POOL = 0, 1, 2    # wl_shm_pool
DESTROY_BUFFER = 0                                    # wl_buffer
DESTROY_SURFACE, ATTACH, COMMIT = 0, 1, 6             # wl_surface
GET_XDG_SURFACE = 2                                   # xdg_wm_base
# wl_shm formats whose pixels are read: little-endian 32-bit words, that is
# the bytes B, G, R and alpha (or unused).
ARGB8888, XRGB8888 = 0, 1
# The globals whose requests matter; binds of any other are not followed.
FOLLOWED_GLOBALS = {"wl_compositor", "wl_shm", "xdg_wm_base"}

# The most descriptors one message can carry on Linux (SCM_MAX_FD): a smaller
# control buffer would lose some.
MOST_FDS = 253
CHUNK = 65536
# Reading from a side stops while this much is still to be sent to the other.
MOST_QUEUED = 1 << 20


@dataclass
class Commit:
    """A commit of a newly attached buffer to the main surface."""
    number: int           # among such commits of the connection, from 0
    size: tuple           # the buffer's (width, height); None if not in shared memory
    format: int           # its wl_shm format; None if not in shared memory
    picture: Image.Image  # its pixels as RGB; None past the first ones or if unreadable


class _Pool:
    """A wl_shm_pool: its file (until the pool is destroyed) and a read-only
    mapping of it, which the pool's buffers keep."""

    def __init__(self, fd, size):
        self.fd = fd
        self.memory = None
        self.resize(size)

    def resize(self, size):
        try:
            self.memory = mmap.mmap(self.fd, size, mmap.MAP_SHARED, mmap.PROT_READ)
        except (OSError, ValueError):
            self.memory = None  # not mappable: its buffers' pictures are None

    def close_file(self):
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None


@dataclass
class _Buffer:
    pool: _Pool
    offset: int
    width: int
    height: int
    stride: int
    format: int

    def picture(self):
        """The pixels as they are now, as an RGB image; None where they
        cannot be read."""
        memory = self.pool.memory
        end = self.offset + self.stride * self.height
        if (self.format not in (ARGB8888, XRGB8888) or memory is None or self.offset < 0
                or self.stride < 4 * self.width or end > len(memory)):
            return None
        return Image.frombuffer("RGB", (self.width, self.height), memory[self.offset:end],
                                "raw", "BGRX", self.stride, 1)


class _Surface:
    def __init__(self):
        self.main = False
        self.attached = False  # a buffer was attached since the last commit
        self.buffer = None     # that buffer (None: none, or not one in shared memory)


class RequestReader:
    """Follows one client's requests, fed as they arrive; records the
    commits of new buffers to the main surface, with the pixels of the
    first `pictures` of them."""

    def __init__(self, pictures):
        self.pictures = pictures
        self.recorded = []   # Commit, for the first `pictures` commits
        self.commits = 0     # all commits of a new buffer to the main surface
        self.broken = None   # why the stream could not be followed further
        self.ended = False   # the connection has closed
        self._data = bytearray()
        self._fds = collections.deque()  # received, not yet taken by a request
        self._objects = {DISPLAY_ID: ("wl_display", None)}  # id: (interface, state)
        self._main_chosen = False
        self._handlers = {
            ("wl_display", GET_REGISTRY): self._get_registry,
            ("wl_registry", BIND): self._bind,
            ("wl_compositor", CREATE_SURFACE): self._create_surface,
            ("wl_shm", CREATE_POOL): self._create_pool,
            ("wl_shm_pool", CREATE_BUFFER): self._create_buffer,
            ("wl_shm_pool", RESIZE_POOL): self._resize_pool,
            ("wl_shm_pool", DESTROY_POOL): self._destroy_pool,
            ("wl_buffer", DESTROY_BUFFER): self._forget,
            ("wl_surface", DESTROY_SURFACE): self._forget,
            ("wl_surface", ATTACH): self._attach,
            ("wl_surface", COMMIT): self._commit,
            ("xdg_wm_base", GET_XDG_SURFACE): self._get_xdg_surface,
        }

    def feed(self, data, fds=()):
        """Takes the next bytes of the stream and the descriptors that came
        with them (which it owns from now on), and handles every request they
        complete. Descriptors are taken in the order received, one per fd
        argument, so that each request gets its own."""
        self._fds.extend(fds)
        if self.broken:
            self._close_fds()
            return
        self._data += data
        at = 0
        while len(self._data) - at >= 8:
            sender, word = struct.unpack_from("<II", self._data, at)
            size, opcode = word >> 16, word & 0xFFFF
            if size < 8 or size % 4:
                self.broken = f"a request of {size} bytes"
                break
            if len(self._data) - at < size:
                break
            self._request(sender, opcode, bytes(self._data[at + 8:at + size]))
            at += size
        del self._data[:at]

    def _request(self, sender, opcode, args):
        interface, state = self._objects.get(sender, (None, None))
        handler = self._handlers.get((interface, opcode))
        if handler:
            handler(sender, state, args)

    def _get_registry(self, _, __, args):
        (new,) = struct.unpack_from("<I", args)
        self._objects[new] = ("wl_registry", None)

    def _bind(self, _, __, args):
        # name, then the new_id of no fixed interface: interface name as a
        # string (length with its NUL, padded to 32 bits), version, id.
        length = struct.unpack_from("<I", args, 4)[0]
        interface = args[8:8 + length - 1].decode(errors="replace")
        _, new = struct.unpack_from("<II", args, 8 + (length + 3) // 4 * 4)
        if interface in FOLLOWED_GLOBALS:
            self._objects[new] = (interface, None)

    def _create_surface(self, _, __, args):
        (new,) = struct.unpack_from("<I", args)
        self._objects[new] = ("wl_surface", _Surface())

    def _create_pool(self, _, __, args):
        # The fd argument travels beside the bytes, not in them.
        new, size = struct.unpack_from("<Ii", args)
        if not self._fds:
            self.broken = "wl_shm.create_pool came without a descriptor"
            return
        self._objects[new] = ("wl_shm_pool", _Pool(self._fds.popleft(), size))

    def _create_buffer(self, _, pool, args):
        new, offset, width, height, stride, format = struct.unpack_from("<IiiiiI", args)
        self._objects[new] = ("wl_buffer", _Buffer(pool, offset, width, height, stride, format))

    def _resize_pool(self, _, pool, args):
        if pool.fd is not None:
            pool.resize(struct.unpack_from("<i", args)[0])

    def _destroy_pool(self, sender, pool, _):
        # Its buffers keep the mapping, as they keep the memory in the
        # compositor.
        pool.close_file()
        del self._objects[sender]

    def _forget(self, sender, _, __):
        # The id may be given to another object later.
        del self._objects[sender]

    def _attach(self, _, surface, args):
        (buffer_id,) = struct.unpack_from("<I", args)
        interface, buffer = self._objects.get(buffer_id, (None, None))
        surface.attached = buffer_id != 0
        surface.buffer = buffer if interface == "wl_buffer" else None

    def _commit(self, _, surface, __):
        if not (surface.main and surface.attached):
            return
        buffer, surface.attached = surface.buffer, False
        if len(self.recorded) < self.pictures:
            known = buffer is not None
            self.recorded.append(Commit(
                self.commits, (buffer.width, buffer.height) if known else None,
                buffer.format if known else None, buffer.picture() if known else None))
        self.commits += 1

    def _get_xdg_surface(self, _, __, args):
        _, surface_id = struct.unpack_from("<II", args)
        interface, surface = self._objects.get(surface_id, (None, None))
        if interface == "wl_surface" and not self._main_chosen:
            surface.main = self._main_chosen = True

    def _close_fds(self):
        while self._fds:
            os.close(self._fds.popleft())

    def close(self):
        """Closes the descriptors it still holds (the pictures stay)."""
        self._close_fds()
        for interface, state in self._objects.values():
            if interface == "wl_shm_pool":
                state.close_file()
        self._objects.clear()


def _received_fds(ancdata):
    fds = array.array("i")
    for level, kind, data in ancdata:
        if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
            fds.frombytes(data[:len(data) - len(data) % fds.itemsize])
    return list(fds)


class _Link:
    """A client's connection and the one made for it to the compositor: what
    is still to be sent to each (bytes and descriptors, as received), and
    which have not ended yet."""

    def __init__(self, client, server, reader):
        self.client, self.server, self.reader = client, server, reader
        self.peer = {client: server, server: client}
        self.queued = {client: collections.deque(), server: collections.deque()}
        self.reading = {client, server}
        self.shut = set()              # sockets whose sending side was shut down
        self.events = {client: 0, server: 0}
        self.closed = False


class WaylandRecorder:
    """A recording proxy for the compositor whose socket is `display` in
    `runtime_dir`; use as a context manager. Clients connect to it through
    the display name `self.display` (in the same runtime directory).
    `pictures`: how many commits per connection keep their pixels; later
    ones are only counted."""

    def __init__(self, runtime_dir, display, pictures=40):
        self.runtime_dir = runtime_dir
        self.target = os.path.join(runtime_dir, display)
        self.display = f"{display}-recorded"
        self.pictures = pictures
        self.readers = []  # one RequestReader per connection, in order of connection
        self._changed = threading.Condition()
        self._failure = None
        self._links = []
        self._listener = self._selector = self._thread = None

    def __enter__(self):
        self._path = os.path.join(self.runtime_dir, self.display)
        self._listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._listener.bind(self._path)
        self._listener.listen()
        self._listener.setblocking(False)
        self._wake, self._waker = socket.socketpair()
        self._selector = selectors.DefaultSelector()
        self._selector.register(self._listener, selectors.EVENT_READ)
        self._selector.register(self._wake, selectors.EVENT_READ)
        self._thread = threading.Thread(target=self._run, name="wayland-recorder", daemon=True)
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._waker.send(b"\0")
        self._thread.join()
        for link in list(self._links):
            self._close(link)
        self._selector.close()
        for closable in (self._listener, self._wake, self._waker):
            closable.close()
        os.unlink(self._path)
        if self._failure and exc[0] is None:
            raise RuntimeError("the Wayland recorder failed") from self._failure
        return False

    def first_commits(self, count, timeout=30):
        """The first connection's first `count` recorded commits, once it has
        made them (fewer if it closed before); TimeoutError where neither
        happened within `timeout`, a liveness bound."""
        def done():
            return self._failure or (self.readers and (
                len(self.readers[0].recorded) >= count or self.readers[0].ended
                or self.readers[0].broken))
        with self._changed:
            if not self._changed.wait_for(done, timeout):
                made = len(self.readers[0].recorded) if self.readers else "no connection, no"
                raise TimeoutError(f"{made} commits recorded within {timeout} s")
            if self._failure:
                raise RuntimeError("the Wayland recorder failed") from self._failure
            if self.readers[0].broken:
                raise RuntimeError(f"the client's requests: {self.readers[0].broken}")
            return list(self.readers[0].recorded[:count])

    # --- the proxy's thread ---------------------------------------------------

    def _run(self):
        try:
            while True:
                for key, mask in self._selector.select():
                    if key.fileobj is self._wake:
                        return
                    if key.fileobj is self._listener:
                        self._accept()
                        continue
                    link = key.data
                    if link.closed:
                        continue
                    try:
                        if mask & selectors.EVENT_READ:
                            self._receive(link, key.fileobj)
                        if mask & selectors.EVENT_WRITE:
                            self._send(link.queued[key.fileobj], key.fileobj)
                        self._update(link)
                    except OSError:  # reset, broken pipe: that client is gone
                        self._close(link)
        except BaseException as error:
            self._failure = error
        finally:
            with self._changed:
                self._changed.notify_all()

    def _accept(self):
        try:
            client, _ = self._listener.accept()
        except BlockingIOError:
            return
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            server.connect(self.target)
        except OSError:
            # No compositor: the client sees its connection close.
            server.close()
            client.close()
            return
        client.setblocking(False)
        server.setblocking(False)
        link = _Link(client, server, RequestReader(self.pictures))
        with self._changed:
            self.readers.append(link.reader)
        self._links.append(link)
        self._update(link)

    def _receive(self, link, sock):
        try:
            data, ancdata, flags, _ = sock.recvmsg(CHUNK, socket.CMSG_SPACE(MOST_FDS * 4),
                                                   socket.MSG_CMSG_CLOEXEC)
        except BlockingIOError:
            return
        fds = _received_fds(ancdata)
        if flags & socket.MSG_CTRUNC:
            for fd in fds:
                os.close(fd)
            raise RuntimeError("descriptors were lost: the control buffer was too small")
        if not data:
            for fd in fds:
                os.close(fd)
            link.reading.discard(sock)
            return
        if sock is link.client:
            # Before the bytes go on: the pixels of a buffer the request
            # commits are read while the compositor has not yet seen it.
            with self._changed:
                link.reader.feed(data, [os.dup(fd) for fd in fds])
                self._changed.notify_all()
        peer = link.peer[sock]
        link.queued[peer].append((data, fds))
        self._send(link.queued[peer], peer)

    @staticmethod
    def _send(queue, sock):
        """Sends what is queued for `sock` as far as it takes it, each chunk
        with the descriptors it came with (those go with its first byte);
        closes the descriptors sent."""
        while queue:
            data, fds = queue[0]
            rights = [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", fds))] if fds else []
            try:
                sent = sock.sendmsg([data], rights)
            except BlockingIOError:
                return
            for fd in fds:
                os.close(fd)
            if sent < len(data):
                queue[0] = (data[sent:], [])
                return
            queue.popleft()

    def _update(self, link):
        """Passes an end on once everything before it was sent, closes the
        link when both sides have ended, and watches each socket for what
        it can do next."""
        for sock in (link.client, link.server):
            if link.peer[sock] not in link.reading and not link.queued[sock] \
                    and sock not in link.shut:
                sock.shutdown(socket.SHUT_WR)
                link.shut.add(sock)
        if not link.reading and not any(link.queued.values()):
            self._close(link)
            return
        for sock in (link.client, link.server):
            backlog = sum(len(data) for data, _ in link.queued[link.peer[sock]])
            events = ((selectors.EVENT_READ if sock in link.reading and backlog < MOST_QUEUED
                       else 0) | (selectors.EVENT_WRITE if link.queued[sock] else 0))
            if events == link.events[sock]:
                continue
            if not link.events[sock]:
                self._selector.register(sock, events, link)
            elif not events:
                self._selector.unregister(sock)
            else:
                self._selector.modify(sock, events, link)
            link.events[sock] = events

    def _close(self, link):
        if link.closed:
            return
        link.closed = True
        self._links.remove(link)
        for sock in (link.client, link.server):
            if link.events[sock]:
                self._selector.unregister(sock)
            sock.close()
            for _, fds in link.queued[sock]:
                for fd in fds:
                    os.close(fd)
        with self._changed:
            link.reader.close()
            link.reader.ended = True
            self._changed.notify_all()
