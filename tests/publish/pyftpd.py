"""A throw-away FTP server for the publishing tests and benchmark.

Usage: pyftpd.py HOME USER PASSWORD [READ_LIMIT]
Serves HOME on a free port of 127.0.0.1, prints that port on the first line of its output,
and stops when its standard input closes (so it never outlives the program that started it).

With READ_LIMIT (bytes per second) the server takes the data of a store slowly, as a server
behind a slow link does: small reads with a pause after each, and a small receive buffer, so
that what its system acknowledges is close to what it has taken.

Whenever the data connection of a store closes (the file whole or cut off), a line
"stored SIZE" gives the size of the file the server kept.
"""
import logging
import os
import socket
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

READ_SIZE = 4096


class SlowDTPHandler(DTPHandler):
    ac_in_buffer_size = READ_SIZE
    pause = 0.0

    def __init__(self, sock, cmd_channel):
        super().__init__(sock, cmd_channel)
        try:
            self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 2 * READ_SIZE)
        except (OSError, AttributeError):
            pass

    def handle_read(self):
        super().handle_read()
        if self.receive and not self._closed:
            self.del_channel()
            self.call_later(self.pause, self._wake)  # cancelled if the channel closes first

    def _wake(self):
        if not self._closed:
            self.add_channel(events=self.ioloop.READ)


class Handler(FTPHandler):
    def on_file_received(self, file):
        self._report(file)

    def on_incomplete_file_received(self, file):
        self._report(file)

    @staticmethod
    def _report(file):
        print("stored", os.path.getsize(file), flush=True)


def main():
    home, user, password = sys.argv[1:4]
    read_limit = int(sys.argv[4]) if len(sys.argv) > 4 else 0
    logging.basicConfig(level=logging.DEBUG if os.environ.get("PYFTPD_DEBUG") else logging.ERROR)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, home, perm="elradfmwMT")
    handler = Handler
    handler.authorizer = authorizer
    if read_limit > 0:
        SlowDTPHandler.pause = READ_SIZE / read_limit
        handler.dtp_handler = SlowDTPHandler
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.socket.getsockname()[1], flush=True)

    def watch_stdin():
        while sys.stdin.buffer.read(4096):
            pass
        os._exit(0)

    threading.Thread(target=watch_stdin, daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
