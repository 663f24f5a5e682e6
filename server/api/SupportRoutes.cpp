// Support: the tickets players send from the game's support form.
#include "server/api/Routes.h"
#include "server/api/Validation.h"
#include "server/store/Store.h"

namespace server {

using namespace protocol;

namespace {

Outcome<SyncResponseDTO> SupportTicket(ApiContext& context, const SupportDTO& body, const Caller&) {
    if (!IsValidText(body.email, 254) || !IsValidText(body.gameID, 64))
        return Refuse(400, "invalid e-mail or game");
    if (body.content.empty() || !IsValidText(body.content, 16 * 1024)) return Refuse(400, "invalid content");
    context.store.SaveSupportTicket({body.email, body.content, body.gameID, UnixNow()});
    SyncResponseDTO answer;
    answer.success = true;
    answer.data = "ticket received";
    return answer;
}

}  // namespace

void AddSupportRoutes(Routes& routes) {
    routes.Handle<endpoints::kSupportTicket>(Work::Blocking, SupportTicket);
}

}  // namespace server
