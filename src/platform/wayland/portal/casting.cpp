#include "platform/wayland/portal/casting.h"

namespace qmw {

struct Casting::Impl {};

Casting::Casting(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Casting::~Casting() = default;

std::unique_ptr<Casting> Casting::Start(std::string *why, StopAsked)
{
    if (why) *why = "the portal's screen cast is not built yet";
    return nullptr;
}

int Casting::Count() const { return 0; }
SharedWindow Casting::Window(int) const { return {}; }
bool Casting::Latest(int, FrameView *) { return false; }
int Casting::WakeFd() const { return -1; }
void Casting::Drain() {}

bool Casting::StartForwarding(std::string *why, StopAsked)
{
    if (why) *why = "input forwarding through the portal is not built yet";
    return false;
}

bool Casting::Forwarding() const { return false; }
void Casting::PointerTo(int, double, double) {}
void Casting::Button(int, bool) {}
void Casting::Wheel(int, int) {}
void Casting::Key(uint32_t, bool) {}

}  // namespace qmw
