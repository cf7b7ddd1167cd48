#pragma once
// Pictures drawn much smaller than they are: SDL's renderers filter a scaled picture from its
// four nearest pixels, so a picture drawn at less than half its size skips pixels, and thin
// strokes (a glyph's, drawn from a large font page) break into steps. A picture halved first,
// as often as needed, leaves less than a halving to that filter.

#include <SDL.h>

#include "engine/backend/sdl/sdl_handles.h"

namespace engine {

// How many times a picture drawn at `scale` of its size (output pixels per picture pixel) is
// halved before drawing: 0 from half its size up, 1 below that to a quarter, and so on, at
// most `levels`.
int halvingsForScale(float scale, int levels);

// The picture at half its width and height (rounded up), each pixel the average of the two by
// two it covers, weighted by their opacity, so that the colour of see-through pixels does not
// bleed into the edges. Null if SDL cannot make the surface.
SurfacePtr halvedPicture(SDL_Surface& picture);

// Gives each fully see-through pixel of an ARGB8888 picture the colour of the visible pixels
// beside it, weighted by their opacity, and leaves it see-through. A filtered picture mixes
// neighbouring pixels' colours before their opacity, so the black that a picture's clear
// pixels hold would otherwise darken every soft edge drawn at another scale.
void bleedIntoClearPixels(SDL_Surface& picture);

// Whether every pixel of a picture is opaque (false for a format other than ARGB8888): drawn
// untinted, it then covers what is under it, and copying it is the same as blending it.
bool isOpaque(const SDL_Surface& picture);

}  // namespace engine
