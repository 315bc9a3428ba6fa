#pragma once
// Readies the RPC layer at start-up: empty registries, and the credentials used when a caller
// gives none (a site setting, with the built-in pair as default). GUI thread, before any RPC
// user registers its methods. Throws AppError when the settings cannot be read.
void InitRpcLayer();
