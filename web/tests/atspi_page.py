#!/usr/bin/python3
# The page as screen readers find it over AT-SPI, in whichever browser shows
# it, checked at one moment of atspi_tree_test.sh's:
#   ready   the page is there and "Preis errechnen" enabled
#   price   after 31 tips for six months were priced, the focus on the button:
#           every control's role and name in the order of the screen, the
#           group named once (by itself, not by its options), the boxes'
#           values, the eighth option checked, the link a link to MAKER_URL
#   error   the error box open: an alert dialog named by its title, described
#           by its message, modal, the focus on OK
#   closed  the box closed, the focus back on the button
# Each waits up to ten seconds for what it checks; on a failure it prints the
# document's objects as it last found them.
# Usage: atspi_page.py ready|price|error|closed [MAKER_URL]
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

CAPTIONS = ["1 Woche (1 Ziehung)", "2 Wochen (2 Ziehungen)", "4 Wochen (4 Ziehungen)", "2 Monate (9 Ziehungen)",
            "3 Monate (14 Ziehungen)", "4 Monate (19 Ziehungen)", "5 Monate (23 Ziehungen)", "6 Monate (28 Ziehungen)"]
MESSAGE = "'abc' is not a valid floating point value."
CONTROL_ROLES = {Atspi.Role.HEADING, Atspi.Role.ENTRY, Atspi.Role.PANEL, Atspi.Role.RADIO_BUTTON,
                 Atspi.Role.PUSH_BUTTON, Atspi.Role.LANDMARK, Atspi.Role.LINK, Atspi.Role.ALERT, Atspi.Role.DIALOG}
# By role, not by the role's name: AT-SPI 2.46 (Debian 12) names
# PUSH_BUTTON "push button", 2.56 (Debian 13) "button".
R = Atspi.Role
SCREEN = [
    (R.LANDMARK, ""),
    (R.HEADING, "Lottopreis"),
    (R.ENTRY, "Anzahl der Tipps:"),
    (R.PANEL, "Gültigkeitsdauer"),
    *[(R.RADIO_BUTTON, caption) for caption in CAPTIONS],
    (R.PUSH_BUTTON, "Preis errechnen"),
    (R.ENTRY, "Preis in Olva"),
    (R.LANDMARK, "Hinweise"),
    (R.HEADING, "Hinweise"),
    (R.LANDMARK, "Gewinne"),
    (R.HEADING, "Gewinne"),
    (R.LANDMARK, "Copyrights"),
    (R.HEADING, "Copyrights"),
    (R.LINK, "Valdrop"),
]

def children(obj):
    return [child for child in (obj.get_child_at_index(k) for k in range(obj.get_child_count())) if child]


def walk(obj):
    yield obj
    for child in children(obj):
        yield from walk(child)


def text_of(obj):
    return Atspi.Text.get_text(obj, 0, Atspi.Text.get_character_count(obj)) if "Text" in obj.get_interfaces() else None


def has(obj, state):
    return obj.get_state_set().contains(state)


def describe(obj):
    return f"{obj.get_role_name()} {obj.get_name()!r}" + (
        f" description={obj.get_description()!r}" if obj.get_description() else "")


def document():
    found = [obj for app in children(Atspi.get_desktop(0)) for obj in walk(app)
             if obj.get_role() == Atspi.Role.DOCUMENT_WEB and obj.get_name() == "Lottopreis"]
    if len(found) != 1:
        raise AssertionError(f"{len(found)} documents named Lottopreis")
    return found[0]


# Chromium also reports two entries with no name at the document's end,
# which are none of the page's controls; the page's are each named.
def controls(objects):
    return [obj for obj in objects if obj.get_role() in CONTROL_ROLES
            and not (obj.get_role() == Atspi.Role.ENTRY and not obj.get_name())]


# The buttons that have the focus, by name.
def focused(objects):
    return [obj.get_name() for obj in objects if has(obj, Atspi.StateType.FOCUSED) and obj.get_role() == R.PUSH_BUTTON]


def check_ready(objects):
    button = [obj for obj in objects if obj.get_role() == Atspi.Role.PUSH_BUTTON]
    assert button and has(button[0], Atspi.StateType.ENABLED), "Preis errechnen is not enabled"


def check_price(objects):
    found = [(obj.get_role(), obj.get_name()) for obj in controls(objects)]
    assert found == SCREEN, f"the controls in the order of the screen are {[describe(obj) for obj in controls(objects)]}"
    entries = {obj.get_name(): text_of(obj) for obj in controls(objects) if obj.get_role() == Atspi.Role.ENTRY}
    assert entries == {"Anzahl der Tipps:": "31", "Preis in Olva": "2125,30"}, f"the boxes hold {entries}"
    radios = [obj for obj in objects if obj.get_role() == Atspi.Role.RADIO_BUTTON]
    checked = [obj.get_name() for obj in radios if has(obj, Atspi.StateType.CHECKED)]
    assert checked == CAPTIONS[-1:], f"checked: {checked}"
    # The group's caption names the group, not each option as well, where a
    # reader would say it again with every option.
    group = [obj for obj in radios if "Gültigkeitsdauer" in obj.get_name() + obj.get_description()]
    assert not group, f"options named by the group: {[describe(obj) for obj in group]}"
    assert focused(objects) == ["Preis errechnen"], f"the focus is on {focused(objects)}"
    link = next(obj for obj in objects if obj.get_role() == Atspi.Role.LINK)
    uri = link.get_hyperlink().get_uri(0)
    assert uri == sys.argv[2], f"the link leads to {uri!r}"


def check_error(objects):
    boxes = [obj for obj in objects if obj.get_role() in (Atspi.Role.ALERT, Atspi.Role.DIALOG)]
    assert len(boxes) == 1, f"boxes: {[describe(obj) for obj in boxes]}"
    box = boxes[0]
    # Firefox reports an alert dialog as a dialog with the page's role beside.
    kind = box.get_role() == Atspi.Role.ALERT or (box.get_attributes() or {}).get("xml-roles") == "alertdialog"
    assert kind, f"the box is a {box.get_role_name()} with {box.get_attributes()}"
    assert (box.get_name(), box.get_description()) == ("Lottopreis", MESSAGE), f"the box: {describe(box)}"
    assert has(box, Atspi.StateType.MODAL), "the box is not modal"
    assert focused(objects) == ["OK"], f"the focus is on {focused(objects)}"


def check_closed(objects):
    assert not [obj for obj in objects if obj.get_role() in (Atspi.Role.ALERT, Atspi.Role.DIALOG)], "the box is open"
    assert focused(objects) == ["Preis errechnen"], f"the focus is on {focused(objects)}"


check = {"ready": check_ready, "price": check_price, "error": check_error, "closed": check_closed}[sys.argv[1]]
# The browser's first document may take long to reach the bus on a busy
# machine; after it, each step's changes come at once.
deadline = time.monotonic() + (60 if sys.argv[1] == "ready" else 10)
objects = []
while True:
    try:
        objects = list(walk(document()))
        check(objects)
        break
    # An object the browser let go of while it was read is read again.
    except (AssertionError, GLib.Error) as failure:
        if time.monotonic() > deadline:
            print(f"FAIL: {sys.argv[1]}: {failure}", file=sys.stderr)
            for obj in objects:
                print(f"  {describe(obj)}", file=sys.stderr)
            sys.exit(1)
        time.sleep(0.2)
