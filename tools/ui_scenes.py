#!/usr/bin/env python3
"""UI tool: writes the game's screens (title scene, main scene, level UI prefab, settings screen)
and the title logo from the layout below, so every screen shares one palette and one set of
building blocks.

    tools/ui_scenes.py            # writes the files
    tools/ui_scenes.py --check    # fails when a written file differs from what this tool gives

Layout units are those of the 1080x1920 reference canvas (portrait).
"""

import argparse
import json
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

# Palette.
INK = "#2E3A4B"
INK_SOFT = "#2E3A4BB8"
CREAM = "#FFF8EE"
RED = "#E5533D"
BLUE = "#3D8BE5"
GREEN = "#3DA35D"
YELLOW = "#F2B134"
PURPLE = "#8E5CC7"
WHITE = "#FFFFFF"

PILL = {"path": "art/ui/pill.svg", "border": [44, 44, 44, 44]}
PANEL = {"path": "art/ui/panel.svg", "border": [40, 40, 40, 40]}

HIDE_LAYER_BIT = 1 << 10
EVENT_DEAF_LAYERS = (1 << 8) | (1 << 9) | (1 << 10) | (1 << 11)


# --- building blocks ------------------------------------------------------------------------
def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), anchor_max=None, pivot=None):
    r = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot is not None:
        r["pivot"] = list(pivot)
    return r


def stretch(left=0, bottom=0, right=0, top=0):
    """A rectangle filling its parent, inset by the margins."""
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
            "anchoredPosition": [(left - right) / 2.0, (bottom - top) / 2.0],
            "sizeDelta": [-(left + right), -(bottom + top)]}


def image(sprite=None, color=WHITE, sliced=False, raycast=True, preserve=False):
    c = {"type": "Image", "color": color}
    if sprite is not None:
        c["sprite"] = sprite
    if sliced:
        c["imageType"] = "Sliced"
    if not raycast:
        c["raycastTarget"] = False
    if preserve:
        c["preserveAspect"] = True
    return c


def text(value, size=56, color=INK, bold=True, align="MiddleCenter"):
    t = {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": color,
         "raycastTarget": False}
    if bold:
        t["fontStyle"] = "Bold"
    return t


def calls(*pairs):
    out = []
    for target, method, *arg in pairs:
        c = {"target": target, "method": method}
        if arg:
            c["argument"] = arg[0]
        out.append(c)
    return out


def button(on_click):
    return {"type": "Button", "onClick": on_click,
            "colors": {"normalColor": [1, 1, 1, 1], "highlightedColor": [0.96, 0.96, 0.96, 1],
                       "pressedColor": [0.82, 0.82, 0.82, 1], "disabledColor": [0.78, 0.78, 0.78, 0.5]}}


def node(name, components, children=None, active=None, layer=None):
    n = {"name": name, "components": components}
    if layer is not None:
        n["layer"] = layer
    if active is not None:
        n["active"] = active
    if children:
        n["children"] = children
    return n


def canvas(name, order, children, backdrop=False, components=None):
    comps = [{"type": "RectTransform"},
             {"type": "Canvas", "sortingOrder": order,
              **({"renderMode": "ScreenSpaceCamera"} if backdrop else {})},
             # Expand: the whole 1080 x 1920 reference fits every screen, landscape and tall
             # phones alike; the spare room falls to the sides or above and below.
             {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
              "screenMatchMode": "Expand"}]
    return node(name, comps + (components or []), children)


def icon_button(name, pos, size, anchor, tint, icon, on_click, label=None, icon_size=None, extra=None,
                active=None, components=None):
    """A rounded pill with an icon (and an optional label beside it)."""
    children = []
    w, h = size
    isz = icon_size or min(w, h) * 0.56
    if label:
        children.append(node("Icon", [rect((-w / 2 + h * 0.55, 0), (isz, isz)), image(icon, raycast=False, preserve=True)]))
        children.append(node("Label", [rect((h * 0.3, 0), (w - h * 0.9, h)), text(label, int(h * 0.36), WHITE)]))
    else:
        children.append(node("Icon", [rect((0, 0), (isz, isz)), image(icon, raycast=False, preserve=True)]))
    if extra:
        children = extra + children
    comps = [rect(pos, size, anchor), image(PILL, tint, sliced=True), button(on_click)] + (components or [])
    return node(name, comps, children, active=active)


# --- title logo: the name as rope wound around pins ------------------------------------------
# A single-stroke letter set on a 3 x 5 grid; every vertex is a pin the rope wraps.
LETTERS = {
    "P": [[(0, 0), (0, 5), (2.2, 5), (3, 4.2), (3, 3.3), (2.2, 2.5), (0, 2.5)]],
    "I": [[(0.5, 0), (0.5, 5)]],
    "N": [[(0, 0), (0, 5), (3, 0), (3, 5)]],
    "S": [[(3, 4.3), (2.3, 5), (0.7, 5), (0, 4.3), (0, 3.3), (0.7, 2.6), (2.3, 2.4), (3, 1.7), (3, 0.7),
           (2.3, 0), (0.7, 0), (0, 0.7)]],
    "T": [[(0, 5), (3, 5)], [(1.5, 5), (1.5, 0)]],
    "R": [[(0, 0), (0, 5), (2.2, 5), (3, 4.2), (3, 3.3), (2.2, 2.5), (0, 2.5), (1.2, 2.5), (3, 0)]],
    "G": [[(3, 4.3), (2.3, 5), (0.7, 5), (0, 4.3), (0, 0.7), (0.7, 0), (2.3, 0), (3, 0.7), (3, 2.3), (1.6, 2.3)]],
}
WIDTHS = {"I": 1.0}


def logo_svg(word="PINSTRING"):
    unit, gap, pad = 26.0, 22.0, 24.0
    colours = [RED, YELLOW, BLUE, GREEN, PURPLE, RED, YELLOW, BLUE, GREEN]
    x = pad
    ropes, pins = [], []
    for i, ch in enumerate(word):
        col = colours[i % len(colours)]
        for stroke in LETTERS[ch]:
            pts = [(x + px * unit, pad + (5 - py) * unit) for px, py in stroke]
            d = "M" + " L".join("%.1f %.1f" % p for p in pts)
            ropes.append((d, col))
            pins += pts
        x += WIDTHS.get(ch, 3.0) * unit + gap
    width, height = x - gap + pad, pad * 2 + 5 * unit + 12
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
           % (width, height, width, height)]
    for d, col in ropes:  # soft shadow, rope body, rope twist highlight
        out.append('  <path d="%s" transform="translate(0 5)" fill="none" stroke="#000000" stroke-opacity="0.18" '
                   'stroke-width="15" stroke-linecap="round" stroke-linejoin="round"/>' % d)
    for d, col in ropes:
        out.append('  <path d="%s" fill="none" stroke="%s" stroke-width="14" stroke-linecap="round" '
                   'stroke-linejoin="round"/>' % (d, col))
        out.append('  <path d="%s" fill="none" stroke="#FFFFFF" stroke-opacity="0.45" stroke-width="4" '
                   'stroke-dasharray="7 9" stroke-linecap="round" stroke-linejoin="round"/>' % d)
    seen = set()
    for (px, py) in pins:
        key = (round(px, 1), round(py, 1))
        if key in seen:
            continue
        seen.add(key)
        out.append('  <circle cx="%.1f" cy="%.1f" r="6.5" fill="%s" stroke="%s" stroke-width="2.5"/>'
                   % (px, py, CREAM, INK))
    out.append("</svg>")
    return "\n".join(out) + "\n", (width, height)


# --- screens ----------------------------------------------------------------------------------
def camera(background):
    return {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
            "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": background,
                            "cullingMask": ~HIDE_LAYER_BIT, "eventMask": ~EVENT_DEAF_LAYERS}]}


def title_scene(logo_size):
    lw, lh = logo_size
    scale = 980.0 / lw
    logo = node("Logo", [rect((0, 260), (lw * scale, lh * scale)), image("art/ui/logo.svg", raycast=False, preserve=True)])
    tagline = node("Tagline", [rect((0, 20), (900, 90)), text("wrap the pins, draw the picture", 46, INK_SOFT, bold=False)])
    spinner = node("Spinner", [rect((0, -520), (130, 130)), image("art/services/spinner.svg", INK, raycast=False),
                               {"type": "LoadingCircle"}])
    loading = node("Loading", [rect((0, -640), (600, 70)), text("Loading...", 40, INK_SOFT)])
    bg = canvas("TitleCanvas", 0, [
        node("Background", [stretch(), image("art/ui/bg_menu.svg", raycast=False)]),
        logo, tagline, spinner, loading])
    title = {"name": "Title", "components": [{"type": "TitleScreen"}]}
    return {"objects": [{"name": "EventSystem", "components": [{"type": "EventSystem"}]}, bg, title]}


# --- settings switches, accessibility, sound and keyboard play ---------------------------------
SETTINGS = "SettingsCanvas/Settings"
SWITCH_ROWS = [  # name, label, icon, preference key (None: the haptics switch), default, tint
    ("Haptics", "Vibration", "art/ui/vibrate.svg", None, 1, BLUE),
    ("Sound", "Sound", "art/ui/sound.svg", "Sound", 1, BLUE),
    ("Music", "Music", "art/ui/music.svg", "Music", 1, BLUE),
    ("Patterns", "Rope patterns", "art/ui/pattern.svg", "PatternsAlways", 0, PURPLE),
    ("LitShapes", "Lit pin marks", "art/ui/check.svg", "LitShapes", 0, PURPLE),
    ("LeftHanded", "Left-handed", "art/ui/hand.svg", "LeftHanded", 0, PURPLE),
    ("LargeText", "Larger text", "art/ui/text_size.svg", "LargeText", 0, PURPLE),
    ("ReducedMotion", "Less motion", "art/ui/motion.svg", "ReducedMotion", 0, PURPLE),
]
ROW_W, ROW_H, ROW_STEP, ROW_TOP = 720, 120, 140, 530


def switch_row(name, label, icon, key, default, tint, y):
    """One settings switch: icon, label and an on/off track; the off track covers the on one."""
    path = "%s/Panel/%s" % (SETTINGS, name)
    on_click = calls((SETTINGS, "ToggleHaptics")) if key is None else calls((path, "Toggle"))
    track = node("Switch", [rect((290, 0), (112, 60)), image(PILL, GREEN, sliced=True, raycast=False)], [
        node("Knob", [rect((26, 0), (48, 48)), image("art/ui/disc.svg", WHITE, raycast=False)]),
        node("Off", [stretch(), image(PILL, "#9AA3AE", sliced=True, raycast=False)], [
            node("Knob", [rect((-26, 0), (48, 48)), image("art/ui/disc.svg", WHITE, raycast=False)])], active=False),
    ])
    comps = [rect((0, y), (ROW_W, ROW_H)), image(PILL, tint, sliced=True), button(on_click)]
    if key is not None:
        comps.append({"type": "PreferenceSwitch", "key": key, "defaultValue": default, "icon": path + "/Icon",
                      "offMark": path + "/Switch/Off"})
    return node(name, comps, [
        node("Icon", [rect((-300, 0), (72, 72)), image(icon, raycast=False, preserve=True)]),
        node("Label", [rect((-10, 0), (470, ROW_H)), text(label, 42, WHITE, align="MiddleLeft")]),
        track,
    ])


def settings_screen():
    """The settings screen: haptics, sound, music and the accessibility switches; it opens over
    the menu. Larger text applies here too."""
    rows = [switch_row(name, label, icon, key, default, tint, ROW_TOP - i * ROW_STEP)
            for i, (name, label, icon, key, default, tint) in enumerate(SWITCH_ROWS)]
    rows.append(icon_button("Close", (0, ROW_TOP - len(SWITCH_ROWS) * ROW_STEP - 60), (420, 130), (0.5, 0.5), GREEN,
                            "art/ui/check.svg", calls((SETTINGS, "CloseSettings")), label="Done"))
    panel = node("Panel", [rect((0, 0), (860, 1580)), image(PANEL, CREAM, sliced=True)], [
        node("Heading", [rect((0, 672), (760, 120)), text("Settings", 76, INK)]),
    ] + rows)
    screen = node("Settings", [stretch(), image(None, "#101820B3"),
                               {"type": "SettingsMenu", "settingsMenu": SETTINGS, "mainMenu": "UI/MenuCanvas",
                                "hapticsImage": SETTINGS + "/Panel/Haptics/Icon",
                                "offHaptics": SETTINGS + "/Panel/Haptics/Switch/Off",
                                "offColor": [0.72, 0.74, 0.78, 1]},
                               {"type": "SettingsUI"}],
                  [panel], active=False)
    return canvas("SettingsCanvas", 40, [screen],
                  components=[{"type": "AccessibilityApplier", "applyLevel": False, "textRoot": "SettingsCanvas"}])


def menu_extras():
    """Objects of the main scene beside the menu: the keyboard's button focus (it serves every
    screen, levels included, so it sits outside the UI that levels hide)."""
    return [{"name": "KeyboardNavigator", "components": [{"type": "KeyboardNavigator", "handleRopes": False}]}]


def menu_music():
    """The menu's music loop: on the UI root, so it plays while the menu (or settings, skins) shows."""
    return {"type": "MenuMusic", "clip": "sounds/menu_music.wav", "volume": 0.35}


LEVEL_BUTTONS = ["LevelCanvas/Back", "LevelCanvas/Restart", "LevelCanvas/Hint", "LevelCanvas/Skip"]


def level_extras():
    """Components of the level UI root: sounds, accessibility switches, the board's keyboard cursor."""
    return [{"type": "GameSounds"},
            {"type": "AccessibilityApplier", "buttons": LEVEL_BUTTONS,
             "fadeGroups": ["LevelCanvas/Hint", "LevelCanvas/Skip"]},
            {"type": "KeyboardNavigator", "handleButtons": False}]


# Larger text for a screen of the menu: its labels only, nothing of a level.
TEXT_ONLY = {"type": "AccessibilityApplier", "applyLevel": False}


def skins_canvas():
    """The skins window over the menu; closing it brings the menu back."""
    c = canvas("SkinsCanvas", 30, [{"prefab": "prefabs/ui/skins_window.json",
                                    "components": {"SkinsMenu": {"mainMenu": "UI/MenuCanvas"}}}],
               components=[TEXT_ONLY])
    return c


def end_stars():
    """Three stars that pop in one after another over the revealed picture."""
    xs = (-190, 0, 190)
    ys = (0, 40, 0)
    slots = [node("Slot%d" % i, [rect((x, y), (170, 170)), image("art/fx/star_slot.svg", raycast=False, preserve=True)])
             for i, (x, y) in enumerate(zip(xs, ys))]
    stars = [node("Star%d" % i, [rect((x, y), (190, 190)), image("art/fx/star_gold.svg", raycast=False, preserve=True),
                                 {"type": "PopInEffect", "duration": 0.3, "sound": "sounds/star.wav"}], active=False)
             for i, (x, y) in enumerate(zip(xs, ys))]
    # Above the picture's name, so they follow the picture's size (the tall-screen layout shrinks it).
    base = "LevelCanvas/Illustration/Stars/"
    return node("Stars", [rect((0, 230), (700, 240), (0.5, 1)),
                          {"type": "starFxController", "starFX": [base + "Star0", base + "Star1", base + "Star2"],
                           "ea": 3, "delay": 0.35}],
                slots + stars, active=False)


MENU_W = 1080  # the menu's column: the reference width


def picture_name():
    """The won picture's name ("House") on a plate just above its top edge."""
    return node("Name", [rect((0, 55), (560, 90), (0.5, 1)), image(PILL, INK_SOFT, sliced=True, raycast=False)], [
        node("Label", [stretch(20, 0, 20, 0), text("", 52, WHITE)])])


CONFETTI_COLOURS = [RED, YELLOW, BLUE, GREEN]


def confetti():
    """The won level's burst: one particle system a colour, emitted once by the end screen (none
    with Less motion on)."""
    def system(i, colour):
        rgb = [int(colour[k:k + 2], 16) / 255.0 for k in (1, 3, 5)]
        return node("Confetti%d" % i, [{"type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 0,
                                        "rateOverTime": 0, "startLifetime": 2.0, "startSpeed": 3.4, "shapeRadius": 0.6,
                                        "gravity": 4.0, "startSize": 0.34, "endSize": 0.28, "maxParticles": 80,
                                        "sprite": "art/fx/confetti.svg", "startColor": rgb + [1], "endColor": rgb + [0.7],
                                        "sortingOrder": 6}])
    return node("Confetti", [], [system(i, c) for i, c in enumerate(CONFETTI_COLOURS)])


def main_scene():
    # The bar and the grid keep to a column of the reference width, so a landscape screen
    # shows the menu centred with room on both sides rather than cells stretched across it.
    top = node("TopBar", [rect((0, -150), (MENU_W, 300), (0.5, 1)), {"type": "iPhoneXRes", "rect": "UI/MenuCanvas/TopBar", "nudgeDownBy": 60}], [
        # Between the two buttons, whatever the screen's width.
        node("Logo", [stretch(230, 70, 230, 50), image("art/ui/logo.svg", raycast=False, preserve=True)]),
        icon_button("Settings", (-130, 0), (150, 150), (1, 0.5), BLUE, "art/ui/gear.svg",
                    calls(("SettingsCanvas/Settings", "OpenSettings"))),
        icon_button("Skins", (130, 0), (150, 150), (0, 0.5), PURPLE, "art/ui/palette.svg",
                    calls(("SkinsCanvas/SkinsWindow", "ToggleSkins", "true"))),
    ])
    bottom = node("BottomBar", [rect((0, 150), (1000, 150), (0.5, 0)),
                                {"type": "HorizontalLayoutGroup", "spacing": 40, "childAlignment": "MiddleCenter",
                                 "childForceExpandWidth": False, "childForceExpandHeight": False,
                                 "childControlWidth": False, "childControlHeight": False}], [
        icon_button("NoAds", (-230, 0), (430, 150), (0.5, 0.5), RED, "art/ui/noads.svg", [], label="No ads",
                    components=[{"type": "NoAdsButton", "button": "UI/MenuCanvas/BottomBar/NoAds"}]),
        icon_button("Restore", (230, 0), (430, 150), (0.5, 0.5), BLUE, "art/ui/restore.svg",
                    calls(("UI/MenuCanvas/BottomBar/Restore", "OnClick")), label="Restore",
                    components=[{"type": "RestorePurchasesButton", "button": "UI/MenuCanvas/BottomBar/Restore"}]),
    ])
    # Development builds only (--dev): the advertisement debug switch, in the bottom-left corner
    # below the bottom bar's buttons (the grid's unlock switch takes the other corner).
    debug_ads = node("DebugAds", [rect((165, 40), (290, 64), (0, 0)), image(PILL, INK_SOFT, sliced=True), button([]),
                                  {"type": "DebugAdsButton"}, {"type": "DebugOnly"}],
                     [node("Label", [stretch(10, 0, 10, 0), text("Ads debug: off", 30, WHITE)])])
    grid = {"prefab": "prefabs/ui/level_grid.json", "components": daily_grid_override()}
    menu = canvas("MenuCanvas", 10, [top, grid, daily_menu_bar(), bottom, debug_ads])
    backdrop = canvas("MenuBackdrop", 0, [node("Background", [stretch(), image("art/ui/bg_menu.svg", raycast=False)])],
                      backdrop=True)
    ui = {"name": "UI", "components": [menu_music(), TEXT_ONLY], "children": [backdrop, menu, daily_canvas()]}
    root = {"name": "Root", "components": [{
        "type": "GameManager", "stringSkins": "catalogs/string_skins.json", "boardSkins": "catalogs/board_skins.json",
        "pinSkins": "catalogs/pin_skins.json", "levelsConfig": "catalogs/levels.json", "eventSystem": "EventSystem",
        "mainMenuCanvas": "UI/MenuCanvas", "uiRoot": "UI", "RateUsPopup": "RateUsPopupCanvas/RateUsPopup",
        "QuitPopUp": "QuitPopUpCanvas/QuitPopUp"}]}
    return {"objects": [
        # No world camera here: the menu is all canvas, and a level brings its own camera, which
        # must be the only one that draws the board and maps the pointer onto it.
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        root, ui, settings_screen(),
        skins_canvas(),
        {"prefab": "prefabs/ui/rate_us_popup.json", "addComponents": [TEXT_ONLY]},
        {"prefab": "prefabs/ui/quit_pop_up.json", "addComponents": [TEXT_ONLY]}] + menu_extras()}


def level_ui():
    """The level's interface around the board, with its controller and end screen on the root."""
    backdrop = canvas("Backdrop", 0, [
        node("Background", [stretch(), image("art/ui/bg_menu.svg", raycast=False)]),
        # Held around the board's block wherever the screen shows it.
        node("ShapeBackground", [stretch(36, 300, 36, 250), image(PANEL, "#8C5A3238", sliced=True, raycast=False),
                                 {"type": "BoardFrame", "board": "Level/Board/Background", "margin": 12}]),
        node("BlockShadow", [rect((0, 30), (1040, 1380)), image("art/ui/soft_glow.svg", "#8C5A32", raycast=False)]),
        node("TopShadow", [rect((0, -170), (0, 340), (0, 1), (1, 1)), image("art/ui/top_shade.svg", "#00000040", raycast=False)]),
    ], backdrop=True)
    ad_badge = node("AdBadge", [rect((165, 58), (96, 64)), image("art/ui/video.svg", raycast=False, preserve=True)])
    hint_badge = node("AdBadge", [rect((165, 58), (96, 64)), image("art/ui/video.svg", raycast=False, preserve=True)])
    ui = canvas("LevelCanvas", 10, [
        node("TitlePlate", [rect((0, -130), (520, 130), (0.5, 1)), image(PILL, INK_SOFT, sliced=True, raycast=False)], [
            node("Title", [stretch(), text("Level", 64, WHITE)])]),
        icon_button("Back", (120, -130), (150, 130), (0, 1), INK_SOFT, "art/ui/back.svg",
                    calls((".", "LoadPrevLevel"))),
        icon_button("Restart", (-120, -130), (150, 130), (1, 1), INK_SOFT, "art/ui/restart.svg",
                    calls((".", "RestartClicked"))),
        # Room above for the name plate and the stars under the title plate, below for Next.
        node("Illustration", [rect((0, -10), (760, 760)), image(None, WHITE, raycast=False, preserve=True),
                              {"type": "Illustration"}], [picture_name(), end_stars()], active=True),
        icon_button("Skip", (0, 165), (400, 150), (0.5, 0), GREEN, "art/ui/next.svg", calls((".", "SkipClicked")),
                    label="Next", extra=[ad_badge], active=False,
                    components=[{"type": "CanvasGroup", "alpha": 0, "interactable": False}]),
        icon_button("Hint", (0, 165), (400, 150), (0.5, 0), YELLOW, "art/ui/bulb.svg", calls((".", "HintClicked")),
                    label="Hint", extra=[hint_badge], active=False,
                    components=[{"type": "CanvasGroup", "alpha": 0, "interactable": False}]),
    ])
    controller = {"type": "LevelManager", "tutorial": None, "_levelTxt": "LevelCanvas/TitlePlate/Title",
                  "m_skipButton": "LevelCanvas/Skip", "m_hintButton": "LevelCanvas/Hint",
                  "m_background": "Backdrop/Background", "m_block": None, "m_backButton": "LevelCanvas/Back",
                  "m_blockShadow": "Backdrop/BlockShadow", "m_topShadow": "Backdrop/TopShadow",
                  "m_shapeBackground": "Backdrop/ShapeBackground", "m_illustration": "LevelCanvas/Illustration",
                  "m_restartButton": "LevelCanvas/Restart"}
    end = {"type": "EndScreen", "illustration": "LevelCanvas/Illustration", "prevButton": "LevelCanvas/Back",
           "stars": "LevelCanvas/Illustration/Stars", "pictureName": "LevelCanvas/Illustration/Name/Label",
           "confetti": "Confetti"}
    return node("LevelUI", [controller, end] + level_extras(), [backdrop, ui, confetti()])


# --- daily puzzle and practice: the menu's buttons, the calendar, the practice picker and the
# panel a generated board shows beside its revealed picture ------------------------------------
DAILY_CANVAS = "UI/DailyCanvas"
CALENDAR = DAILY_CANVAS + "/Calendar"
PRACTICE = DAILY_CANVAS + "/Practice"
CELL, CELL_STEP = 118, 130
DAY_COLOURS = {"wonColor": GREEN, "lateColor": BLUE, "triedColor": YELLOW, "missedColor": "#B9C0C8",
               "todayColor": WHITE, "futureColor": "#E6E1D8"}
PRACTICE_LEVELS = ["Easy", "Relaxed", "Medium", "Hard", "Expert"]


def hex_colour(value):
    """#RRGGBB[AA] as the [r, g, b, a] a colour field reads."""
    v = value.lstrip("#")
    parts = [int(v[i:i + 2], 16) / 255.0 for i in range(0, len(v), 2)]
    return [round(p, 4) for p in parts + [1.0] * (4 - len(parts))]


def daily_menu_bar():
    """The menu's row of the daily puzzle and practice, under the top bar and above the grid (the
    keyboard's focus reaches it from the grid's first row, and leaves the grid's last row for the
    cells below the fold)."""
    return node("ModeBar", [rect((0, -345), (1000, 130), (0.5, 1))], [
        icon_button("Daily", (-240, 0), (440, 120), (0.5, 0.5), YELLOW, "art/ui/calendar.svg",
                    calls((CALENDAR, "Open")), label="Daily"),
        icon_button("Practice", (240, 0), (440, 120), (0.5, 0.5), GREEN, "art/ui/practice.svg",
                    calls((PRACTICE, "Open")), label="Practice"),
    ])


def daily_grid_override():
    """The grid in the menu's column, leaving room for the mode bar: its top edge moves down 150
    units."""
    return {"RectTransform": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 1], "anchoredPosition": [0, -75],
                              "sizeDelta": [MENU_W, -670]}}


def day_cell(i):
    col, row = i % 7, i // 7
    x, y = -390 + col * CELL_STEP, 330 - row * CELL_STEP
    stars = [node("Slot%d" % k, [rect((-32 + k * 32, 0), (30, 30)),
                                 image("art/fx/star_slot.svg", raycast=False, preserve=True)]) for k in range(3)]
    stars += [node("Star%d" % k, [rect((-32 + k * 32, 0), (34, 34)),
                                  image("art/fx/star_gold.svg", raycast=False, preserve=True)]) for k in range(3)]
    return node("Day%d" % i, [rect((x, y), (CELL, CELL)), image(PILL, WHITE, sliced=True),
                              button(calls((CALENDAR, "DayTapped", str(i))))], [
        node("Today", [rect((0, 0), (CELL + 16, CELL + 16)), image("art/fx/ring.svg", RED, raycast=False)],
             active=False),
        node("Label", [rect((0, 10), (CELL, 70)), text("", 44, INK)]),
        node("Stars", [rect((0, -36), (110, 36))], stars, active=False),
    ])


def calendar_legend():
    """What the day colours mean, under the grid."""
    keys = [("Won", "wonColor", "won"), ("Later", "lateColor", "won later"), ("Tried", "triedColor", "tried"),
            ("Missed", "missedColor", "missed")]
    items = []
    for i, (name, colour, label) in enumerate(keys):
        x = -345 + i * 230
        items.append(node(name, [rect((x, 0), (220, 50))], [
            node("Swatch", [rect((-85, 0), (36, 36)), image(PILL, DAY_COLOURS[colour], sliced=True, raycast=False)]),
            node("Label", [rect((25, 0), (170, 50)), text(label, 30, INK_SOFT, bold=False, align="MiddleLeft")]),
        ]))
    return node("Legend", [rect((0, -420), (920, 50))], items)


def calendar_screen():
    """The daily calendar: one month of days, paged by the arrows or a swipe."""
    weekdays = [node("W%d" % i, [rect((-390 + i * CELL_STEP, 440), (CELL, 60)), text(d, 36, INK_SOFT)])
                for i, d in enumerate("MTWTFSS")]
    cells = [day_cell(i) for i in range(42)]
    panel = node("Panel", [rect((0, 0), (980, 1500)), image(PANEL, CREAM, sliced=True)], [
        node("Heading", [rect((0, 650), (860, 110)), text("Daily puzzle", 72, INK)]),
        icon_button("Prev", (-390, 545), (120, 110), (0.5, 0.5), BLUE, "art/ui/prev.svg", calls((CALENDAR, "PrevMonth"))),
        node("Month", [rect((0, 545), (600, 110)), text("", 56, INK)]),
        icon_button("Next", (390, 545), (120, 110), (0.5, 0.5), BLUE, "art/ui/next.svg", calls((CALENDAR, "NextMonth"))),
    ] + weekdays + cells + [calendar_legend(),
        node("Streak", [rect((0, -485), (860, 80)), text("", 46, INK)]),
        icon_button("Today", (-215, -610), (400, 130), (0.5, 0.5), YELLOW, "art/ui/calendar.svg",
                    calls((CALENDAR, "PlayToday")), label="Today"),
        icon_button("Close", (215, -610), (400, 130), (0.5, 0.5), GREEN, "art/ui/check.svg",
                    calls((CALENDAR, "Close")), label="Done"),
    ])
    base = CALENDAR + "/Panel/"
    comp = {"type": "DailyCalendarScreen", "mainMenu": "UI/MenuCanvas", "monthTitle": base + "Month",
            "streakText": base + "Streak", "prevMonthButton": base + "Prev", "nextMonthButton": base + "Next",
            "cells": [base + "Day%d" % i for i in range(42)]}
    comp.update({k: hex_colour(v) for k, v in DAY_COLOURS.items()})
    return node("Calendar", [stretch(), image(None, "#101820B3"), comp], [panel], active=False)


def practice_screen():
    """Practice: a difficulty from 1 to 5, each with its count of boards won, and Play."""
    rows = []
    for i, name in enumerate(PRACTICE_LEVELS):
        d = i + 1
        rows.append(node("Difficulty%d" % d, [rect((0, 400 - i * 140), (720, 120)), image(PILL, BLUE, sliced=True),
                                         button(calls((PRACTICE, "Choose", str(d))))], [
            node("Label", [rect((-90, 0), (480, 120)), text("%d  %s" % (d, name), 44, WHITE, align="MiddleLeft")]),
            node("Count", [rect((230, 0), (220, 120)), text("0 won", 38, WHITE, bold=False, align="MiddleRight")]),
        ]))
    panel = node("Panel", [rect((0, 0), (860, 1400)), image(PANEL, CREAM, sliced=True)], [
        node("Heading", [rect((0, 600), (760, 110)), text("Practice", 72, INK)]),
        node("Subtitle", [rect((0, 510), (760, 70)), text("endless boards at the difficulty you pick", 34, INK_SOFT,
                                                          bold=False)]),
    ] + rows + [
        icon_button("Play", (0, -340), (420, 140), (0.5, 0.5), YELLOW, "art/ui/next.svg", calls((PRACTICE, "Play")),
                    label="Play"),
        icon_button("Close", (0, -500), (420, 130), (0.5, 0.5), GREEN, "art/ui/check.svg", calls((PRACTICE, "Close")),
                    label="Done"),
    ])
    comp = {"type": "PracticeScreen", "mainMenu": "UI/MenuCanvas",
            "levelButtons": [PRACTICE + "/Panel/Difficulty%d" % (i + 1) for i in range(5)],
            "selectedColor": hex_colour(PURPLE), "normalColor": hex_colour(BLUE)}
    return node("Practice", [stretch(), image(None, "#101820B3"), comp], [panel], active=False)


def daily_canvas():
    """The calendar and practice screens over the menu (inside the UI root, so a level hides them)."""
    return canvas("DailyCanvas", 20, [calendar_screen(), practice_screen()], components=[TEXT_ONLY])


def board_panel():
    """A generated board's own panel, shown beside its revealed picture: time, hints, streak (or
    the practice count) and, for a daily board, Share; a toast confirms the copy."""
    chips = [node(name, [rect((x, 0), (300, 96)), image(PILL, INK_SOFT, sliced=True, raycast=False)],
                  [node("Label", [stretch(12, 0, 12, 0), text("", 40, WHITE)])])
             for name, x in (("Time", -320), ("Hints", 0), ("Streak", 320))]
    won = node("Won", [stretch()], [
        node("Stats", [rect((0, 470), (1000, 96), (0.5, 0))], chips),
        icon_button("Share", (0, 330), (400, 120), (0.5, 0), BLUE, "art/ui/share.svg", calls((".", "ShareClicked")),
                    label="Share", active=False),
    ])
    # The toast sits at the foot of the screen, under Next: the picture, the stats and the
    # buttons stay in sight while it shows.
    toast = node("Toast", [rect((0, 46), (640, 76), (0.5, 0)), image(PILL, INK, sliced=True, raycast=False),
                           {"type": "CanvasGroup", "alpha": 0, "interactable": False, "blocksRaycasts": False},
                           {"type": "Toast", "label": "Toast/Label", "duration": 2.0, "fade": 0.25}],
                 [node("Label", [stretch(20, 0, 20, 0), text("", 34, WHITE)])], active=False)
    board = {"type": "GeneratedBoard", "wonPanel": "Won", "timeText": "Won/Stats/Time/Label",
             "hintsText": "Won/Stats/Hints/Label", "streakText": "Won/Stats/Streak/Label",
             "shareButton": "Won/Share", "toast": "Toast"}
    return canvas("BoardPanel", 20, [won, toast], components=[board, TEXT_ONLY])


# --- output -----------------------------------------------------------------------------------
def dumps(value, indent=0):
    """JSON with objects one key a line and arrays of plain values on one line."""
    pad, inner = "  " * indent, "  " * (indent + 1)
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = ['%s%s: %s' % (inner, json.dumps(k, ensure_ascii=False), dumps(v, indent + 1)) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if all(not isinstance(v, (dict, list)) for v in value):
            return "[" + ", ".join(json.dumps(v, ensure_ascii=False) for v in value) + "]"
        return "[\n" + ",\n".join(inner + dumps(v, indent + 1) for v in value) + "\n" + pad + "]"
    return json.dumps(value, ensure_ascii=False)


def outputs():
    logo, size = logo_svg()
    return {
        "content/art/ui/logo.svg": logo,
        "content/scenes/title.json": dumps(title_scene(size)) + "\n",
        "content/scenes/main.json": dumps(main_scene()) + "\n",
        "content/prefabs/ui/level_ui.json": dumps(level_ui()) + "\n",
        "content/prefabs/ui/board_panel.json": dumps(board_panel()) + "\n",
    }


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    stale = []
    for rel, body in outputs().items():
        path = os.path.join(ROOT, rel)
        if args.check:
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != body:
                        stale.append(rel)
            except OSError:
                stale.append(rel)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(body)
            print("wrote", rel)
    if stale:
        sys.stderr.write("ui_scenes: stale, run tools/ui_scenes.py: %s\n" % ", ".join(stale))
        sys.exit(1)


if __name__ == "__main__":
    main()
