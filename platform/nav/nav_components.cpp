#include "platform/nav/nav_components.h"

#include "platform/data/fields.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_surface.h"

namespace squall {

namespace {
constexpr int kSurfaceOrder = 50;
}  // namespace

void RegisterNavComponents() {
  RegisterComponent<NavSurface>("NavSurface", kSurfaceOrder);
  RegisterComponent<NavMeshAgent>("NavMeshAgent");
}

}  // namespace squall
