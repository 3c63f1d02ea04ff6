// Landing page: log in with basic credentials, then call any published method.
window.addEventListener("load", function () {
  var answer = document.getElementById("answer");
  var select = document.querySelector("#call select");
  VaronteServer.methods.forEach(function (method, index) {
    var option = document.createElement("option");
    option.value = index;
    option.textContent = method.verb + " " + method.className + "." + method.name;
    select.appendChild(option);
  });
  document.getElementById("login").addEventListener("submit", function (event) {
    event.preventDefault();
    VaronteServer.login(this.user.value, this.password.value);
    answer.textContent = "Credenciais guardadas: a próxima chamada abre a sessão.";
  });
  document.getElementById("call").addEventListener("submit", function (event) {
    event.preventDefault();
    var method = VaronteServer.methods[select.value];
    var lines = this.args.value === "" ? [] : this.args.value.split("\n");
    var args = lines.map(function (line, i) {
      var param = method.params[i];
      return param && param.kind !== "string" ? JSON.parse(line) : line;
    });
    VaronteServer.call(method, args, function (status, text) {
      answer.textContent = status + "\n" + text;
    });
  });
});
