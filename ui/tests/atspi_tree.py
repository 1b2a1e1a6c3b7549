#!/usr/bin/python3
# The window named Lottopreis as screen readers find it over AT-SPI: its
# accessible objects depth first, a line each with its depth, role and name,
# and after a link a line with its actions. With "press", the first action
# of the link, which Orca's "press" and its flat review's "left click" do,
# is done once the tree is read.
# Usage: atspi_tree.py [press]
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def children(obj):
    return [obj.get_child_at_index(k) for k in range(obj.get_child_count())]


def walk(obj, depth):
    yield depth, obj
    for child in children(obj):
        yield from walk(child, depth + 1)


desktop = Atspi.get_desktop(0)
windows = [window for app in children(desktop) if app for window in children(app)
           if window and window.get_name() == "Lottopreis"]
if len(windows) != 1:
    sys.exit(f"{len(windows)} windows named Lottopreis")
link = None
for depth, obj in walk(windows[0], 0):
    # Screen readers step to a neighbour by the index an object gives.
    if depth and children(obj.get_parent()).index(obj) != obj.get_index_in_parent():
        sys.exit(f"{obj.get_name()} is not where its index in its parent says")
    print(f"{depth} {obj.get_role_name()} {obj.get_name()}")
    if obj.get_role() == Atspi.Role.LINK:
        link = obj
        print(f"{depth} actions", *(Atspi.Action.get_action_name(link, k) for k in range(link.get_n_actions())))
if sys.argv[1:] == ["press"]:
    if not link:
        sys.exit("no link to press")
    link.do_action(0)
