// The black hole's lens: the picture bends around _Position (the hole's
// place on screen, 0..1) as light would round a heavy mass. _Rad is the
// hole's reach (its owner animates it), _Distance how far away it seems,
// _Ratio the screen's height over its width so the lens stays round. The
// collapse drives _Rad through zero to a negative value: the size is its
// magnitude, and at zero nothing bends or goes dark.
//
// The bending is confined to the lens: full strength out to the reach, then
// fading smoothly to none at EDGE reaches from the centre, so the picture
// meets the untouched picture around it without a seam and planets away
// from the hole keep their shape.
uniform sampler2D _MainTex;
uniform vec4 _Position;
uniform float _Ratio;
uniform float _Rad;
uniform float _Distance;

in vec2 v_uv;
layout(location = 0) out vec4 fragColor;

// The lens's outer edge in reaches; Lens::EDGE in the game code.
const float EDGE = 3.0;

void main() {
    vec2 offset = v_uv - _Position.xy;
    vec2 scaled = offset * vec2(1.0, _Ratio);
    float r = max(length(scaled), 1e-5);
    float reach = abs(_Rad) / max(_Distance, 1e-3);
    if (reach <= 0.0 || r >= reach * EDGE) {
        fragColor = texture(_MainTex, v_uv);
        return;
    }
    float fade = 1.0 - smoothstep(reach, reach * EDGE, r);
    float pull = (reach * reach) / (r * r) * fade;
    vec2 bent = _Position.xy + offset * (1.0 - pull);
    vec4 picture = texture(_MainTex, bent);
    // Inside the horizon nothing comes back.
    float horizon = smoothstep(reach * 0.55, reach * 0.65, r);
    fragColor = vec4(picture.rgb * horizon, mix(1.0, picture.a, horizon));
}
