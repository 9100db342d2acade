// The black hole's lens: the picture bends around _Position (the hole's
// place on screen, 0..1) as light would round a heavy mass. _Rad is the
// hole's reach (its owner animates it), _Distance how far away it seems,
// _Ratio the screen's height over its width so the lens stays round. The
// collapse drives _Rad through zero to a negative value: the size is its
// magnitude, and at zero nothing bends or goes dark.
uniform sampler2D _MainTex;
uniform vec4 _Position;
uniform float _Ratio;
uniform float _Rad;
uniform float _Distance;

in vec2 v_uv;
layout(location = 0) out vec4 fragColor;

void main() {
    vec2 offset = v_uv - _Position.xy;
    vec2 scaled = offset * vec2(1.0, _Ratio);
    float r = max(length(scaled), 1e-5);
    float reach = abs(_Rad) / max(_Distance, 1e-3);
    float pull = (reach * reach) / (r * r);
    vec2 bent = _Position.xy + offset * (1.0 - pull);
    vec4 picture = texture(_MainTex, bent);
    // Inside the horizon nothing comes back.
    float horizon = reach > 0.0 ? smoothstep(reach * 0.55, reach * 0.65, r) : 1.0;
    fragColor = vec4(picture.rgb * horizon, mix(1.0, picture.a, horizon));
}
