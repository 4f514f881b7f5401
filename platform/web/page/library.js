// The game's JavaScript library: what the page changes in Emscripten's own.
mergeInto(LibraryManager.library, {
  // SDL sizes the drawing buffer at this many pixels a CSS pixel. The page chooses it (page.js:
  // the device's ratio, capped and lowered while frames come late); without the page, the device's.
  emscripten_get_device_pixel_ratio: function () {
    if (Module['quillmereDrawingScale']) return Module['quillmereDrawingScale']();
    return (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
  },
});
