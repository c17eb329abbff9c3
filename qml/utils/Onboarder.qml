pragma Singleton
import QtQuick

// The texts of the onboarding pages.
QtObject {
    function getOnboardingItems() {
        return [
            {
                title: "Bem Vindo ao Tonvela",
                hint: "Já pensou em encontrar Playbacks Profissionais com a Cifras e Letras Sincronizadas e ainda ter a opção de mudar o tom, quando você muda o tom a cifra também mudar, e ainda pode usar sem internet no modo OFFLINE?. Pois é agora isso já é possível com o Tonvela."
            },
            {
                title: "Escolha o Tom",
                hint: "Agora Além do Tom Original o músico poderá escolher outra tonalidade do playbacks e junto a cifra tambem mudará para o respectivo tom.  Com o melhor catálogo de Playbacks Profissionais, e atualizações você será um sucesso em seus Shows."
            },
            {
                title: "Lista de Playbacks",
                hint: "Crie suas playlists exclusivas para cada Show, Estilo ou Gênero.(Disponível também para usar sem internet)"
            },
            {
                title: "Iniciar",
                hint: null
            }
        ]
    }
}
