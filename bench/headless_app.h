#pragma once
// An engine app over any backend with a memory-only store and a host without methods: what
// each benchmark runs its screens in.

#include <memory>
#include <string>

#include "engine/app.h"
#include "engine/backend/backend.h"
#include "engine/host_calls.h"
#include "engine/key_value_store.h"
#include "engine/view.h"

namespace bench {

class HeadlessApp {
 public:
  HeadlessApp(engine::Backend& backend, std::string assetRoot)
      : app_(engine::AppServices{backend, store_, host_, std::move(assetRoot)}) {
    app_.openView("bench", 480, 800)->setDesignResolution({480, 800}, engine::ResolutionPolicy::ExactFit);
  }

  engine::App& app() { return app_; }
  engine::TableHostCalls& host() { return host_; }

 private:
  engine::KeyValueStore store_;
  engine::TableHostCalls host_;
  engine::App app_;
};

}  // namespace bench
