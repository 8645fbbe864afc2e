// The last message or text said, kept so that a key can say it again.
#include <functional>
#include <utility>

#include "speech/tlwin.h"

namespace tlwin {
namespace {

struct RepeatState {
    std::function<void()> last;
};
RepeatState repeat;

}  // namespace

void rememberSaying(std::function<void()> say) {
    repeat.last = std::move(say);
}

std::function<void()> lastSaying() {
    return repeat.last;
}

bool sayAgain() {
    if (!repeat.last) return false;
    // A copy: saying it remembers it anew.
    std::function<void()> say = repeat.last;
    say();
    return true;
}

namespace testing {
void forgetSaying() {
    repeat = RepeatState{};
}
}  // namespace testing
}  // namespace tlwin
