#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace public_library {

// Runs a job away from the user-interface thread, then what the job returned back on that
// thread. Jobs run one at a time, in the order they were posted. The app runs them on the
// store's thread, with the library's own operations.
using Offload = std::function<void(std::function<std::function<void()>()> job)>;

// `work` through `offload`, then `apply` with its result on the calling thread, unless
// `owner` is gone by then.
template <typename Work, typename Apply>
void offloadThen(const Offload& offload, QObject* owner, Work work, Apply apply) {
    using Outcome = std::invoke_result_t<Work&>;
    offload([owner = QPointer<QObject>(owner), work = std::make_shared<Work>(std::move(work)),
             apply = std::make_shared<Apply>(std::move(apply))]() -> std::function<void()> {
        auto outcome = std::make_shared<Outcome>((*work)());
        return [owner, apply, outcome] {
            if (owner) (*apply)(std::move(*outcome));
        };
    });
}

}  // namespace public_library
