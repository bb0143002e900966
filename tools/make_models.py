#!/usr/bin/env python3
"""Writes the low-poly model files of scenes/models/. Each model is a list of coloured primitives
(see docs/scene-format.md); run this after changing a model and commit the output."""
import json
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "scenes", "models")


def part(shape, pos, size, color, rot=(0, 0, 0), segments=None):
    p = {"shape": shape, "position": list(pos), "size": list(size), "color": list(color)}
    if any(rot):
        p["rotation"] = list(rot)
    if segments:
        p["segments"] = segments
    return p


# Palette
WOOD = (0.55, 0.36, 0.2)
DARKWOOD = (0.4, 0.26, 0.15)
LEAF = (0.3, 0.62, 0.25)
DARKLEAF = (0.2, 0.48, 0.2)
STONE = (0.62, 0.62, 0.6)
CONCRETE = (0.78, 0.76, 0.72)
RED = (0.85, 0.2, 0.18)
ORANGE = (0.98, 0.55, 0.1)
WHITE = (0.95, 0.95, 0.93)
BLUE = (0.2, 0.45, 0.85)
YELLOW = (0.98, 0.82, 0.2)
GLASS = (0.55, 0.78, 0.9)
METAL = (0.5, 0.52, 0.56)
DARK = (0.15, 0.15, 0.17)
ROOF = (0.72, 0.28, 0.22)
GREEN = (0.2, 0.65, 0.35)
PINK = (0.95, 0.6, 0.7)


def car(body):
    return [
        part("box", (0, 0.55, 0), (1.8, 0.7, 3.8), body),
        part("box", (0, 1.15, -0.2), (1.6, 0.55, 2.0), GLASS),
        part("cylinder", (-0.9, 0.35, 1.2), (0.3, 0.7, 0.7), DARK, rot=(0, 0, 90)),
        part("cylinder", (0.9, 0.35, 1.2), (0.3, 0.7, 0.7), DARK, rot=(0, 0, 90)),
        part("cylinder", (-0.9, 0.35, -1.2), (0.3, 0.7, 0.7), DARK, rot=(0, 0, 90)),
        part("cylinder", (0.9, 0.35, -1.2), (0.3, 0.7, 0.7), DARK, rot=(0, 0, 90)),
    ]


def house(w, d, h, wall, roof):
    return [
        part("box", (0, h / 2, 0), (w, h, d), wall),
        part("pyramid", (0, h + h * 0.25, 0), (w * 1.1, h * 0.5, d * 1.1), roof),
        part("box", (0, 0.9, d / 2 + 0.01), (1.0, 1.8, 0.1), DARKWOOD),
        part("box", (-w * 0.3, h * 0.6, d / 2 + 0.01), (0.9, 0.9, 0.1), GLASS),
        part("box", (w * 0.3, h * 0.6, d / 2 + 0.01), (0.9, 0.9, 0.1), GLASS),
    ]


def block(w, d, h, wall, floors):
    parts = [part("box", (0, h / 2, 0), (w, h, d), wall)]
    for i in range(floors):
        y = (i + 0.6) * h / floors
        parts.append(part("box", (0, y, d / 2 + 0.02), (w * 0.85, h / floors * 0.45, 0.1), GLASS))
        parts.append(part("box", (0, y, -d / 2 - 0.02), (w * 0.85, h / floors * 0.45, 0.1), GLASS))
        parts.append(part("box", (w / 2 + 0.02, y, 0), (0.1, h / floors * 0.45, d * 0.85), GLASS))
        parts.append(part("box", (-w / 2 - 0.02, y, 0), (0.1, h / floors * 0.45, d * 0.85), GLASS))
    parts.append(part("box", (0, h + 0.3, 0), (w * 1.05, 0.6, d * 1.05), CONCRETE))
    return parts


MODELS = {
    # Level 1: small street things
    "cone": [part("box", (0, 0.05, 0), (0.6, 0.1, 0.6), ORANGE),
             part("cone", (0, 0.45, 0), (0.45, 0.8, 0.45), ORANGE),
             part("cylinder", (0, 0.45, 0), (0.3, 0.15, 0.3), WHITE)],
    "crate": [part("box", (0, 0.4, 0), (0.8, 0.8, 0.8), WOOD),
              part("box", (0, 0.4, 0), (0.84, 0.12, 0.84), DARKWOOD)],
    "bush": [part("sphere", (0, 0.45, 0), (1.0, 0.9, 1.0), LEAF),
             part("sphere", (0.3, 0.35, 0.2), (0.6, 0.6, 0.6), DARKLEAF)],
    "hydrant": [part("cylinder", (0, 0.4, 0), (0.35, 0.8, 0.35), RED),
                part("sphere", (0, 0.85, 0), (0.35, 0.25, 0.35), RED),
                part("cylinder", (0, 0.5, 0), (0.6, 0.12, 0.12), RED, rot=(0, 0, 90))],
    "trashcan": [part("cylinder", (0, 0.45, 0), (0.6, 0.9, 0.6), GREEN, segments=10),
                 part("cylinder", (0, 0.93, 0), (0.66, 0.08, 0.66), DARK, segments=10)],
    # Level 2
    "bench": [part("box", (0, 0.45, 0), (1.8, 0.1, 0.5), WOOD),
              part("box", (0, 0.8, -0.22), (1.8, 0.5, 0.08), WOOD),
              part("box", (-0.75, 0.22, 0), (0.1, 0.45, 0.45), METAL),
              part("box", (0.75, 0.22, 0), (0.1, 0.45, 0.45), METAL)],
    "barrel": [part("cylinder", (0, 0.55, 0), (0.8, 1.1, 0.8), BLUE, segments=10),
               part("cylinder", (0, 0.3, 0), (0.84, 0.08, 0.84), DARK, segments=10),
               part("cylinder", (0, 0.8, 0), (0.84, 0.08, 0.84), DARK, segments=10)],
    "sapling": [part("cylinder", (0, 0.6, 0), (0.2, 1.2, 0.2), WOOD, segments=6),
                part("cone", (0, 1.6, 0), (1.2, 1.4, 1.2), LEAF, segments=7)],
    "mailbox": [part("box", (0, 0.5, 0), (0.12, 1.0, 0.12), METAL),
                part("box", (0, 1.15, 0), (0.5, 0.4, 0.7), BLUE)],
    # Level 3
    "car_red": car(RED),
    "car_yellow": car(YELLOW),
    "tree": [part("cylinder", (0, 1.0, 0), (0.4, 2.0, 0.4), WOOD, segments=6),
             part("sphere", (0, 2.6, 0), (2.2, 2.0, 2.2), LEAF),
             part("sphere", (0.5, 2.2, 0.3), (1.2, 1.2, 1.2), DARKLEAF)],
    "kiosk": [part("box", (0, 1.1, 0), (2.0, 2.2, 2.0), PINK),
              part("wedge", (0, 2.45, 0.2), (2.4, 0.5, 2.6), WHITE),
              part("box", (0, 1.3, 1.01), (1.4, 0.7, 0.05), GLASS)],
    # Level 4
    "van": [part("box", (0, 1.1, 0), (2.1, 1.8, 4.6), WHITE),
            part("box", (0, 1.5, 2.31), (1.8, 0.7, 0.05), GLASS),
            part("cylinder", (-1.0, 0.4, 1.5), (0.35, 0.8, 0.8), DARK, rot=(0, 0, 90)),
            part("cylinder", (1.0, 0.4, 1.5), (0.35, 0.8, 0.8), DARK, rot=(0, 0, 90)),
            part("cylinder", (-1.0, 0.4, -1.5), (0.35, 0.8, 0.8), DARK, rot=(0, 0, 90)),
            part("cylinder", (1.0, 0.4, -1.5), (0.35, 0.8, 0.8), DARK, rot=(0, 0, 90))],
    "pine": [part("cylinder", (0, 0.8, 0), (0.5, 1.6, 0.5), DARKWOOD, segments=6),
             part("cone", (0, 2.4, 0), (2.8, 2.4, 2.8), DARKLEAF, segments=7),
             part("cone", (0, 3.8, 0), (2.0, 2.0, 2.0), DARKLEAF, segments=7)],
    "shed": house(3.0, 2.6, 2.2, (0.85, 0.78, 0.6), ROOF),
    # Level 5
    "truck": [part("box", (0, 1.6, -0.8), (2.4, 2.6, 5.0), ORANGE),
              part("box", (0, 1.3, 2.4), (2.3, 2.0, 1.6), RED),
              part("box", (0, 1.7, 3.21), (2.0, 0.8, 0.05), GLASS),
              part("cylinder", (-1.15, 0.5, 2.2), (0.4, 1.0, 1.0), DARK, rot=(0, 0, 90)),
              part("cylinder", (1.15, 0.5, 2.2), (0.4, 1.0, 1.0), DARK, rot=(0, 0, 90)),
              part("cylinder", (-1.15, 0.5, -2.2), (0.4, 1.0, 1.0), DARK, rot=(0, 0, 90)),
              part("cylinder", (1.15, 0.5, -2.2), (0.4, 1.0, 1.0), DARK, rot=(0, 0, 90))],
    "cottage": house(4.5, 4.0, 3.2, (0.95, 0.9, 0.78), ROOF),
    "billboard": [part("box", (-1.5, 2.0, 0), (0.3, 4.0, 0.3), METAL),
                  part("box", (1.5, 2.0, 0), (0.3, 4.0, 0.3), METAL),
                  part("box", (0, 4.6, 0), (5.0, 2.4, 0.3), YELLOW),
                  part("box", (0, 4.6, 0.16), (4.4, 1.8, 0.05), BLUE)],
    # Level 6
    "house": house(6.0, 5.5, 4.5, (0.8, 0.85, 0.95), (0.3, 0.35, 0.5)),
    "watertower": [part("box", (-1.2, 3, -1.2), (0.3, 6, 0.3), METAL),
                   part("box", (1.2, 3, -1.2), (0.3, 6, 0.3), METAL),
                   part("box", (-1.2, 3, 1.2), (0.3, 6, 0.3), METAL),
                   part("box", (1.2, 3, 1.2), (0.3, 6, 0.3), METAL),
                   part("cylinder", (0, 7.2, 0), (3.6, 2.6, 3.6), (0.7, 0.3, 0.25), segments=10),
                   part("cone", (0, 9.0, 0), (3.8, 1.0, 3.8), (0.5, 0.2, 0.18), segments=10)],
    # Level 7
    "apartments": block(7.0, 6.0, 11.0, (0.9, 0.75, 0.55), 4),
    "windmill": [part("cylinder", (0, 4.5, 0), (3.2, 9.0, 3.2), WHITE, segments=8),
                 part("cone", (0, 10.0, 0), (3.6, 2.0, 3.6), ROOF, segments=8),
                 part("box", (0, 8.0, 1.8), (0.5, 9.0, 0.2), WOOD, rot=(0, 0, 45)),
                 part("box", (0, 8.0, 1.8), (0.5, 9.0, 0.2), WOOD, rot=(0, 0, -45))],
    # Level 8
    "tower": block(8.0, 8.0, 20.0, (0.6, 0.68, 0.78), 7),
    "office": block(10.0, 7.0, 16.0, (0.85, 0.85, 0.88), 5),
    # People and animals (level 1 to 3)
    "person": [part("cylinder", (0, 0.45, 0), (0.32, 0.9, 0.26), DARK, segments=6),
               part("cylinder", (0, 1.15, 0), (0.46, 0.6, 0.34), BLUE, segments=6),
               part("sphere", (0, 1.62, 0), (0.32, 0.34, 0.32), (0.93, 0.75, 0.6))],
    "person_red": [part("cylinder", (0, 0.45, 0), (0.32, 0.9, 0.26), DARK, segments=6),
                   part("cylinder", (0, 1.15, 0), (0.46, 0.6, 0.34), RED, segments=6),
                   part("sphere", (0, 1.62, 0), (0.32, 0.34, 0.32), (0.8, 0.6, 0.45))],
    "chicken": [part("sphere", (0, 0.3, 0), (0.45, 0.4, 0.55), WHITE),
                part("sphere", (0, 0.55, 0.2), (0.22, 0.24, 0.22), WHITE),
                part("cone", (0, 0.55, 0.34), (0.08, 0.12, 0.08), ORANGE, rot=(90, 0, 0)),
                part("box", (0, 0.7, 0.2), (0.05, 0.1, 0.14), RED)],
    "sheep": [part("sphere", (0, 0.7, 0), (0.9, 0.7, 1.3), WHITE),
              part("sphere", (0, 0.85, 0.7), (0.4, 0.42, 0.45), DARK),
              part("box", (-0.25, 0.22, 0.35), (0.12, 0.45, 0.12), DARK),
              part("box", (0.25, 0.22, 0.35), (0.12, 0.45, 0.12), DARK),
              part("box", (-0.25, 0.22, -0.35), (0.12, 0.45, 0.12), DARK),
              part("box", (0.25, 0.22, -0.35), (0.12, 0.45, 0.12), DARK)],
    "cow": [part("box", (0, 1.0, 0), (1.0, 0.9, 2.0), WHITE),
            part("box", (0.2, 1.2, 0.3), (0.62, 0.5, 0.7), DARK),
            part("box", (0, 1.25, 1.2), (0.6, 0.6, 0.6), WHITE),
            part("box", (0, 1.05, 1.52), (0.5, 0.3, 0.1), PINK),
            part("box", (-0.35, 0.3, 0.7), (0.2, 0.6, 0.2), DARK),
            part("box", (0.35, 0.3, 0.7), (0.2, 0.6, 0.2), DARK),
            part("box", (-0.35, 0.3, -0.7), (0.2, 0.6, 0.2), DARK),
            part("box", (0.35, 0.3, -0.7), (0.2, 0.6, 0.2), DARK)],
    # Farm things
    "hay_bale": [part("cylinder", (0, 0.45, 0), (0.9, 1.1, 0.9), (0.9, 0.78, 0.38), rot=(0, 0, 90),
                      segments=10)],
    "pumpkin": [part("sphere", (0, 0.3, 0), (0.7, 0.55, 0.7), ORANGE),
                part("cylinder", (0, 0.62, 0), (0.08, 0.16, 0.08), DARKLEAF, segments=5)],
    "fence": [part("box", (0, 0.55, 0), (2.2, 0.12, 0.08), WOOD),
              part("box", (0, 0.3, 0), (2.2, 0.12, 0.08), WOOD),
              part("box", (-1.0, 0.4, 0), (0.14, 0.8, 0.14), DARKWOOD),
              part("box", (1.0, 0.4, 0), (0.14, 0.8, 0.14), DARKWOOD)],
    "scarecrow": [part("box", (0, 1.1, 0), (0.12, 2.2, 0.12), WOOD),
                  part("box", (0, 1.5, 0), (1.6, 0.1, 0.1), WOOD),
                  part("box", (0, 1.35, 0), (0.6, 0.7, 0.3), (0.7, 0.3, 0.25)),
                  part("sphere", (0, 2.0, 0), (0.45, 0.45, 0.45), (0.9, 0.78, 0.38)),
                  part("cone", (0, 2.35, 0), (0.8, 0.35, 0.8), DARKWOOD)],
    "tractor": [part("box", (0, 1.0, -0.3), (1.4, 0.9, 2.2), GREEN),
                part("box", (0, 1.8, -0.6), (1.2, 1.0, 1.1), GLASS),
                part("cylinder", (0, 1.7, 0.6), (0.15, 0.8, 0.15), DARK, segments=6),
                part("cylinder", (-0.85, 0.75, -0.8), (0.4, 1.5, 1.5), DARK, rot=(0, 0, 90)),
                part("cylinder", (0.85, 0.75, -0.8), (0.4, 1.5, 1.5), DARK, rot=(0, 0, 90)),
                part("cylinder", (-0.75, 0.45, 0.7), (0.3, 0.9, 0.9), DARK, rot=(0, 0, 90)),
                part("cylinder", (0.75, 0.45, 0.7), (0.3, 0.9, 0.9), DARK, rot=(0, 0, 90))],
    "haystack": [part("cone", (0, 1.5, 0), (4.0, 3.0, 4.0), (0.9, 0.78, 0.38), segments=9),
                 part("cylinder", (0, 0.4, 0), (4.0, 0.8, 4.0), (0.85, 0.72, 0.34), segments=9)],
    "barn": house(7.0, 9.0, 5.0, (0.72, 0.16, 0.14), (0.35, 0.3, 0.28)) + [
        part("box", (0, 2.0, 4.52), (3.0, 4.0, 0.1), WHITE)],
    "silo": [part("cylinder", (0, 5.0, 0), (4.0, 10.0, 4.0), METAL, segments=12),
             part("sphere", (0, 10.0, 0), (4.0, 2.6, 4.0), (0.7, 0.72, 0.74)),
             part("box", (0, 5.0, 2.0), (0.4, 10.0, 0.2), DARK)],
    "farmhouse": house(9.0, 7.0, 6.0, (0.96, 0.92, 0.82), ROOF) + [
        part("box", (2.8, 7.5, 0), (0.8, 3.0, 0.8), (0.6, 0.3, 0.25))],
    # Harbour things
    "bollard": [part("cylinder", (0, 0.35, 0), (0.4, 0.7, 0.4), DARK, segments=8),
                part("cylinder", (0, 0.72, 0), (0.55, 0.12, 0.55), DARK, segments=8)],
    "buoy": [part("cone", (0, 0.6, 0), (0.8, 1.2, 0.8), RED, segments=8),
             part("cylinder", (0, 0.6, 0), (0.7, 0.2, 0.7), WHITE, segments=8)],
    "lobster_pot": [part("box", (0, 0.3, 0), (0.9, 0.6, 0.6), (0.3, 0.4, 0.35)),
                    part("box", (0, 0.3, 0), (0.95, 0.08, 0.65), YELLOW)],
    "anchor": [part("box", (0, 1.1, 0), (0.2, 2.2, 0.2), DARK),
               part("box", (0, 1.9, 0), (1.0, 0.15, 0.15), DARK),
               part("wedge", (0, 0.25, 0), (1.4, 0.5, 0.25), DARK)],
    "lamp_post": [part("cylinder", (0, 1.8, 0), (0.18, 3.6, 0.18), DARK, segments=6),
                  part("box", (0, 3.6, 0.3), (0.12, 0.12, 0.7), DARK),
                  part("box", (0, 3.45, 0.6), (0.4, 0.25, 0.4), YELLOW)],
    "forklift": [part("box", (0, 0.8, 0), (1.3, 1.0, 2.0), YELLOW),
                 part("box", (0, 1.8, -0.2), (1.2, 0.1, 1.2), DARK),
                 part("box", (-0.55, 1.3, -0.7), (0.1, 1.0, 0.1), DARK),
                 part("box", (0.55, 1.3, -0.7), (0.1, 1.0, 0.1), DARK),
                 part("box", (0, 1.5, 1.1), (1.0, 2.2, 0.12), DARK),
                 part("box", (0, 0.1, 1.6), (0.9, 0.08, 1.0), METAL),
                 part("cylinder", (-0.6, 0.35, 0.6), (0.3, 0.7, 0.7), DARK, rot=(0, 0, 90)),
                 part("cylinder", (0.6, 0.35, 0.6), (0.3, 0.7, 0.7), DARK, rot=(0, 0, 90))],
    "boat_small": [part("wedge", (0, 0.5, 1.5), (1.8, 1.0, 1.2), WHITE, rot=(0, 0, 0)),
                   part("box", (0, 0.5, -0.4), (1.8, 1.0, 2.6), WHITE),
                   part("box", (0, 0.95, -0.4), (1.9, 0.12, 2.7), BLUE),
                   part("box", (0, 1.4, -0.8), (1.0, 0.8, 1.0), GLASS)],
    "container_red": [part("box", (0, 1.3, 0), (2.5, 2.6, 6.0), (0.75, 0.2, 0.15)),
                      part("box", (0, 1.3, 3.01), (2.3, 2.4, 0.05), (0.6, 0.15, 0.12))],
    "container_blue": [part("box", (0, 1.3, 0), (2.5, 2.6, 6.0), (0.15, 0.35, 0.7)),
                       part("box", (0, 1.3, 3.01), (2.3, 2.4, 0.05), (0.1, 0.25, 0.55))],
    "fishing_boat": [part("box", (0, 1.2, -0.5), (3.2, 2.0, 7.0), (0.2, 0.4, 0.6)),
                     part("wedge", (0, 1.2, 3.9), (3.2, 2.0, 1.8), (0.2, 0.4, 0.6)),
                     part("box", (0, 2.3, -0.5), (3.3, 0.2, 7.1), WHITE),
                     part("box", (0, 3.4, -1.8), (2.2, 2.0, 2.4), WHITE),
                     part("box", (0, 3.7, -0.58), (1.8, 0.7, 0.05), GLASS),
                     part("cylinder", (0, 5.5, 0.5), (0.2, 5.0, 0.2), METAL, segments=6)],
    "warehouse": [part("box", (0, 3.5, 0), (12.0, 7.0, 9.0), (0.55, 0.6, 0.55)),
                  part("wedge", (0, 8.0, 0), (12.4, 2.0, 9.4), METAL, rot=(0, 90, 0)),
                  part("box", (0, 2.5, 4.52), (5.0, 5.0, 0.1), (0.35, 0.38, 0.36)),
                  part("box", (-4.0, 5.5, 4.52), (2.0, 1.0, 0.1), GLASS),
                  part("box", (4.0, 5.5, 4.52), (2.0, 1.0, 0.1), GLASS)],
    "crane": [part("box", (-2.5, 6, -2.5), (0.6, 12, 0.6), YELLOW),
              part("box", (2.5, 6, -2.5), (0.6, 12, 0.6), YELLOW),
              part("box", (-2.5, 6, 2.5), (0.6, 12, 0.6), YELLOW),
              part("box", (2.5, 6, 2.5), (0.6, 12, 0.6), YELLOW),
              part("box", (0, 12.5, 3.0), (6.0, 1.2, 20.0), YELLOW),
              part("box", (0, 14.0, -2.0), (3.0, 2.0, 3.0), ORANGE),
              part("box", (0, 9.5, 10.0), (0.1, 5.0, 0.1), DARK),
              part("box", (0, 7.0, 10.0), (1.6, 0.6, 1.6), DARK)],
    "lighthouse": [part("cylinder", (0, 8.0, 0), (5.0, 16.0, 5.0), WHITE, segments=10),
                   part("cylinder", (0, 5.0, 0), (5.05, 2.0, 5.05), RED, segments=10),
                   part("cylinder", (0, 11.0, 0), (5.05, 2.0, 5.05), RED, segments=10),
                   part("cylinder", (0, 17.0, 0), (3.6, 2.0, 3.6), YELLOW, segments=10),
                   part("cone", (0, 19.0, 0), (4.2, 2.2, 4.2), RED, segments=10)],
    "ship": [part("box", (0, 2.5, 0), (8.0, 5.0, 24.0), (0.2, 0.25, 0.35)),
             part("wedge", (0, 2.5, 14.0), (8.0, 5.0, 4.0), (0.2, 0.25, 0.35)),
             part("box", (0, 1.0, 0), (8.1, 2.0, 24.1), RED),
             part("box", (0, 7.0, -7.0), (6.5, 4.0, 6.0), WHITE),
             part("box", (0, 7.6, -3.98), (5.8, 1.2, 0.05), GLASS),
             part("cylinder", (0, 11.0, -8.5), (1.6, 4.0, 1.6), RED, segments=8),
             part("box", (0, 6.3, 4.0), (2.5, 2.6, 6.0), (0.75, 0.2, 0.15)),
             part("box", (0, 6.3, 10.0), (2.5, 2.6, 5.0), (0.15, 0.35, 0.7))],
    # Town things
    "shop": [part("box", (0, 2.2, 0), (6.0, 4.4, 5.0), (0.95, 0.85, 0.7)),
             part("wedge", (0, 3.0, 2.9), (6.0, 0.4, 1.0), (0.2, 0.6, 0.4)),
             part("box", (0, 1.4, 2.52), (4.6, 1.8, 0.05), GLASS),
             part("box", (0, 4.7, 0), (6.2, 0.6, 5.2), CONCRETE)],
    "bus": [part("box", (0, 1.6, 0), (2.5, 2.6, 9.0), YELLOW),
            part("box", (0, 2.2, 0), (2.55, 0.9, 8.0), GLASS),
            part("box", (0, 1.9, 4.51), (2.2, 1.2, 0.05), GLASS),
            part("cylinder", (-1.25, 0.5, 3.0), (0.4, 1.0, 1.0), DARK, rot=(0, 0, 90)),
            part("cylinder", (1.25, 0.5, 3.0), (0.4, 1.0, 1.0), DARK, rot=(0, 0, 90)),
            part("cylinder", (-1.25, 0.5, -3.0), (0.4, 1.0, 1.0), DARK, rot=(0, 0, 90)),
            part("cylinder", (1.25, 0.5, -3.0), (0.4, 1.0, 1.0), DARK, rot=(0, 0, 90))],
    "car_blue": car(BLUE),
    "car_white": car(WHITE),
    "skyscraper": block(9.0, 9.0, 26.0, (0.35, 0.45, 0.6), 9),
    # Scenery (not absorbable)
    "ground": [part("box", (0, -0.5, 0), (170, 1.0, 170), (0.45, 0.7, 0.35))],
    "road_x": [part("box", (0, 0.01, 0), (170, 0.02, 8), (0.32, 0.32, 0.35)),
               part("box", (0, 0.025, 0), (170, 0.02, 0.3), (0.95, 0.9, 0.5))],
    "road_z": [part("box", (0, 0.012, 0), (8, 0.02, 170), (0.32, 0.32, 0.35)),
               part("box", (0, 0.027, 0), (0.3, 0.02, 170), (0.95, 0.9, 0.5))],
    "wall_x": [part("box", (0, 1.0, 0), (172, 2.0, 1.0), STONE)],
    "wall_z": [part("box", (0, 1.0, 0), (1.0, 2.0, 172), STONE)],
}

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, parts in MODELS.items():
        with open(os.path.join(OUT, name + ".json"), "w") as f:
            json.dump({"parts": parts}, f, indent=1)
            f.write("\n")
    print(f"wrote {len(MODELS)} models to {os.path.normpath(OUT)}")
