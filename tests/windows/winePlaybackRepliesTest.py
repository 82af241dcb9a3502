"""The playback's handling of every shape of reply, from tallomir.exe under
Wine: the same cases as the Linux build's."""

import unittest

import playbackRepliesTest
import wine

PlaybackReplies = wine.under_wine(playbackRepliesTest.PlaybackReplies)


if __name__ == "__main__":
    unittest.main()
