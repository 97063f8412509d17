"""The 36 decoded reference frames (written by tests/tools/dump_frames into
the folder REFERENCE_FRAMES names, which CTest sets) and identify(), which
names the frame a screenshot shows."""

import os
from dataclasses import dataclass

from PIL import Image, ImageChops, ImageStat

# The frame's visible part within the client area: 639 of its 640 columns,
# all 480 rows, from the inner corner of the 2 px edge.
FRAME_BOX = (2, 2, 2 + 639, 2 + 480)
FRAME_COUNT = 36
FRAMES_PER_MODE = 18


@dataclass
class Identification:
    index: int          # the nearest frame
    distance: float     # its mean absolute difference per channel, 0..255
    runner_up: float    # the same for the second nearest frame

    def clear(self):
        """Whether the nearest frame stands out: (nearly) equal to the
        screenshot and far nearer than any other frame."""
        return self.distance <= 1.0 and 4 * self.distance < self.runner_up


class Frames:
    """The decoded frames, as the viewer is to show them."""

    def __init__(self, directory=None):
        directory = directory or os.environ["REFERENCE_FRAMES"]
        self.images = []
        for index in range(FRAME_COUNT):
            with Image.open(os.path.join(directory, f"frame_{index:02d}.ppm")) as picture:
                visible = picture.convert("RGB").crop((0, 0, 639, 480))
                self.images.append(self._reduced(visible))

    @staticmethod
    def _reduced(image):
        return image.reduce(2)

    def identify(self, client_image):
        """Names the frame that a client-area screenshot shows."""
        shown = self._reduced(client_image.crop(FRAME_BOX))
        distances = sorted(
            (sum(ImageStat.Stat(ImageChops.difference(shown, frame)).mean) / 3, index)
            for index, frame in enumerate(self.images))
        (best, index), (second, _) = distances[0], distances[1]
        return Identification(index, best, second)
