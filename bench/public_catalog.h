#pragma once

#include "public_library/remote_records.h"

// The public catalog at its limits, shared by the benchmarks of the public library: a
// catalog of almost 2 MiB whose first category, "large", holds 10,000 prompts, then
// small categories in three-level paths up to the download limit.
inline constexpr int largeCategoryPrompts = 10'000;

public_library::RemoteCatalog catalogAtTheLimit();
// The cache of a fully downloaded `large` category: each prompt a short Markdown text.
public_library::RemoteCache largeCategoryCache(const public_library::RemoteCategory& large);
