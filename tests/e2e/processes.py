"""Ending the programs a test starts (the viewer, X servers, window managers,
compositors, keyboards): asked first, killed if they do not go."""

import subprocess


def end_process(process):
    """Ends a process that still runs: SIGTERM, then SIGKILL after 5 s."""
    if process and process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
