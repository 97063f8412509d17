"""The viewer's window as the tests expect to see it: the client area's size,
the caption, the colours of the sunken edge and of the face; the screen the
tests' servers have by default and where a window centred on it lands."""

SCREEN_SIZE = (1280, 1024)
CLIENT_SIZE = (643, 484)
CAPTION = "VELMORIX BimoduliftViewer     Use: SpaceBar . / , + - * mouse     ESC:Quit"
# The sunken edge's colours and the face's.
SHADOW, DARK, WHITE, LIGHT, FACE = (160, 160, 160), (105, 105, 105), (255, 255, 255), \
    (227, 227, 227), (240, 240, 240)


def centred_client_origin(screen=SCREEN_SIZE, client=CLIENT_SIZE):
    return ((screen[0] - client[0]) // 2, (screen[1] - client[1]) // 2)
