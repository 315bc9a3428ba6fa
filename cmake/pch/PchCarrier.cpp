// Nothing of its own: the target built from this file precompiles the headers of its kind once,
// for every target of that kind to reuse (cmake/Dorvane.cmake, dorvane_pch).
