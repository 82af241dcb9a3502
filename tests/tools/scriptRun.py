"""What the tests of the run scripts share: fake programs written as shell
scripts, a command run in a session of its own that ends whole should it
overrun, and the marks the fakes leave."""

import os
import signal
import subprocess

TIMEOUT_S = 60


def script(path, text):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, 0o755)


def plain_env(**extra):
    """This environment without a display, so no test opens a window."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(extra)
    return env


def run_command(command, env):
    """Output (standard output and error together) and status; the
    command's whole process group is ended should it overrun."""
    proc = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            start_new_session=True)
    try:
        out, _ = proc.communicate(timeout=TIMEOUT_S)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.communicate()
        raise
    return out.decode(), proc.returncode


def marks_made(path):
    try:
        with open(path) as f:
            return f.read()
    except FileNotFoundError:
        return ""
